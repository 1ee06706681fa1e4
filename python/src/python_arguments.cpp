// Describing the Python values of a call as the gateway layer's argument records.
#include "python_arguments.h"

#include <cstring>

#include <pybind11/numpy.h>

namespace py = pybind11;

namespace {

// Turns each Python value of a call into a plain record: class, shape and, where there is data to
// read, pointers to it. describeArguments sizes the records and hands each value to describeOne,
// which picks the text, array or dict path or names the type of anything else. Arrays get their
// class from classOf and their dimensions from describeShape. The records own nothing, so
// converted arrays, split halves, strings and field tables go into the PythonArguments, which must
// outlive them.
struct ClassOf {
    ArgumentClass kind;
    const char* name;  // as Octave names the class, for the refusals
    int bytes;
};

// The class Octave would give an array of this dtype; complex dtypes are
// their real part's class, made complex.
ClassOf classOf(const py::dtype& dtype)
{
    const char kind = dtype.kind();
    const auto size = static_cast<int>(dtype.itemsize());
    // A complex item holds two parts: complex128 has 16 bytes, so part is 8 and the class double.
    const int part = kind == 'c' ? size / 2 : size;
    if (kind == 'b')
        return {ArgumentClass::logical, "logical", 1};
    if (kind == 'f' || kind == 'c') {
        if (part == 8)
            return {ArgumentClass::doubles, "double", 8};
        if (part == 4)
            return {ArgumentClass::single, "single", 4};
        // Other widths, such as the 2 bytes of float16, have no class here and are marked as
        // other.
        return {ArgumentClass::other, "float", 0};
    }
    if (kind == 'i' || kind == 'u') {
        const bool s = kind == 'i';
        switch (size) {
        case 1: return {s ? ArgumentClass::int8 : ArgumentClass::uint8, s ? "int8" : "uint8", 1};
        case 2: return {s ? ArgumentClass::int16 : ArgumentClass::uint16, s ? "int16" : "uint16", 2};
        case 4: return {s ? ArgumentClass::int32 : ArgumentClass::uint32, s ? "int32" : "uint32", 4};
        case 8: return {s ? ArgumentClass::int64 : ArgumentClass::uint64, s ? "int64" : "uint64", 8};
        default: break;
        }
    }
    return {ArgumentClass::other, "object", 0};
}

// A NumPy shape as Octave's dimensions: a scalar is 1 x 1 and a 1-D array a
// row, 1 x n; at least two dimensions.
void describeShape(const py::array& a, Argument& arg)
{
    const int nd = static_cast<int>(a.ndim());
    uint64_t dims[kMaxArgumentDims] = {1, 1};
    int ndims = 2;
    if (nd == 1) {
        dims[1] = static_cast<uint64_t>(a.shape(0));
    } else if (nd >= 2) {
        ndims = nd < kMaxArgumentDims ? nd : kMaxArgumentDims;
        for (int d = 0; d < ndims; ++d)
            dims[d] = static_cast<uint64_t>(a.shape(d));
        // Dimensions past the limit are multiplied into the last one kept, so the element count
        // stays that of the whole array.
        for (int d = ndims; d < nd; ++d)
            dims[kMaxArgumentDims - 1] = dims[kMaxArgumentDims - 1] * static_cast<uint64_t>(a.shape(d));
    }
    arg.ndims = ndims;
    arg.elements = 1;
    for (int d = 0; d < ndims; ++d) {
        arg.dims[d] = dims[d];
        arg.elements = arg.elements * dims[d];
    }
    arg.rows = dims[0];
    // Columns cover all the trailing dimensions: 2 x 3 x 4 has 24 elements and 2 rows, hence 12
    // columns.
    arg.cols = arg.elements / (dims[0] > 0 ? dims[0] : 1);
    // With no rows the division can't recover the columns, so they are multiplied out: 0 x 3 x 4
    // gives 12.
    if (dims[0] == 0) {
        arg.cols = 1;
        for (int d = 1; d < ndims; ++d)
            arg.cols = arg.cols * dims[d];
    }
}

void describeArray(const py::array& a, PythonArguments& out, Argument& arg)
{
    const ClassOf c = classOf(a.dtype());
    arg.kind = c.kind;
    arg.className = c.name;
    arg.complex = a.dtype().kind() == 'c';
    describeShape(a, arg);
    // Class and shape are already filled in, but no data pointer is set.
    if (c.kind == ArgumentClass::other)
        return;
    arg.elementBytes = c.bytes;
    if (arg.elements == 0)
        return;
    // Element order is Octave's: column by column.
    py::array f = py::array::ensure(a, py::array::f_style | py::array::forcecast);
    // Holds a reference so that the buffer arg.real points into outlives this function.
    out.keep.push_back(f);
    if (!arg.complex) {
        arg.real = f.data();
        return;
    }
    if (c.kind != ArgumentClass::doubles) {
        arg.real = f.data();  // read by no check: only its class and size are
        return;
    }
    const size_t n = static_cast<size_t>(arg.elements);
    std::unique_ptr<double[]> re(new double[n]);
    std::unique_ptr<double[]> im(new double[n]);
    const double* pairs = static_cast<const double*>(f.data());
    // NumPy stores complex values interleaved: 1+2i, 3+4i lies as 1, 2, 3, 4 and splits into re 1,
    // 3 and im 2, 4.
    for (size_t k = 0; k < n; ++k) {
        re[k] = pairs[2 * k];
        im[k] = pairs[2 * k + 1];
    }
    arg.real = re.get();
    arg.imag = im.get();
    // Moving the owner leaves the buffer where it is, so the pointers just stored stay valid.
    out.halves.push_back(std::move(re));
    out.halves.push_back(std::move(im));
}

// The record points into text, so the caller must pass a string that stays put; describeOne passes
// the one held in out.texts.
void describeText(const std::string& text, Argument& arg)
{
    arg.kind = ArgumentClass::text;
    arg.className = "char";
    arg.rows = text.empty() ? 0 : 1;
    // Counts the bytes of the UTF-8 string, so a non-ASCII character takes more than one column.
    arg.cols = text.size();
    arg.elements = text.size();
    arg.ndims = 2;
    arg.dims[0] = arg.rows;
    arg.dims[1] = arg.cols;
    arg.elementBytes = 1;
    arg.real = text.empty() ? nullptr : text.data();
    // The copy is cut to fit arg.text, while arg.real and the sizes still cover the whole string.
    std::snprintf(arg.text, sizeof arg.text, "%s", text.c_str());
}

void describeOne(py::handle v, PythonArguments& out, Argument& arg, bool withFields);

// A dict as a struct of one element: its fields, each described (one level deep).
void describeDict(const py::dict& d, PythonArguments& out, Argument& arg)
{
    arg.kind = ArgumentClass::structure;
    arg.className = "struct";
    // Sized before the loop, so the records don't move while they are filled.
    std::vector<Argument>& values = out.fieldValues.emplace_back(d.size());
    std::vector<const char*>& names = out.fieldNames.emplace_back();
    size_t k = 0;
    for (auto item : d) {
        // Keys go through str(), so the key 1 becomes the field name "1".
        out.texts.push_back(py::str(item.first).cast<std::string>());
        names.push_back(out.texts.back().c_str());
        describeOne(item.second, out, values[k], false);
        ++k;
    }
    arg.fieldCount = static_cast<int>(values.size());
    // Taken only after the loop, because push_back may reallocate names.
    arg.fieldNames = names.data();
    arg.fieldValues = values.data();
}

void describeOne(py::handle v, PythonArguments& out, Argument& arg, bool withFields)
{
    // Dicts and unknown objects keep this 1 x 1 shape; text and arrays overwrite it.
    arg.rows = 1;
    arg.cols = 1;
    arg.elements = 1;
    arg.dims[0] = 1;
    arg.dims[1] = 1;
    if (py::isinstance<py::str>(v)) {
        out.texts.push_back(v.cast<std::string>());
        describeText(out.texts.back(), arg);
    } else if (py::isinstance<py::array>(v)) {
        describeArray(py::reinterpret_borrow<py::array>(v), out, arg);
    } else if (py::isinstance<py::dict>(v)) {
        if (withFields) {
            describeDict(py::reinterpret_borrow<py::dict>(v), out, arg);
        } else {
            // A dict inside a dict gets its class but no fields, which ends the recursion.
            arg.kind = ArgumentClass::structure;
            arg.className = "struct";
        }
    } else {
        arg.kind = ArgumentClass::other;
        arg.className = Py_TYPE(v.ptr())->tp_name;
    }
}

}  // namespace

void describeArguments(const py::list& values, PythonArguments& out)
{
    const size_t n = values.size();
    // Sized once, before any record is filled, so the references passed on stay valid.
    out.args.assign(n, Argument{});
    for (size_t k = 0; k < n; ++k)
        describeOne(values[k], out, out.args[k], true);
}
