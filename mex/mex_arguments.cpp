// Describing the mxArrays of a call as the gateway layer's argument records.
#include "mex_arguments.h"

#include <new>

namespace {

ArgumentClass classOf(const mxArray* a)
{
    switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return ArgumentClass::doubles;
    case mxSINGLE_CLASS: return ArgumentClass::single;
    case mxINT8_CLASS: return ArgumentClass::int8;
    case mxUINT8_CLASS: return ArgumentClass::uint8;
    case mxINT16_CLASS: return ArgumentClass::int16;
    case mxUINT16_CLASS: return ArgumentClass::uint16;
    case mxINT32_CLASS: return ArgumentClass::int32;
    case mxUINT32_CLASS: return ArgumentClass::uint32;
    case mxINT64_CLASS: return ArgumentClass::int64;
    case mxUINT64_CLASS: return ArgumentClass::uint64;
    case mxLOGICAL_CLASS: return ArgumentClass::logical;
    case mxCHAR_CLASS: return ArgumentClass::text;
    case mxCELL_CLASS: return ArgumentClass::cell;
    case mxSTRUCT_CLASS: return ArgumentClass::structure;
    case mxFUNCTION_CLASS: return ArgumentClass::functionHandle;
    default: return ArgumentClass::other;
    }
}

// Gives 0 for a class without a fixed-size numeric element. The width of char follows the host's
// mxChar, so a reader that steps through the data with this size lands on element boundaries on
// either host.
int elementBytesOf(ArgumentClass kind)
{
    switch (kind) {
    case ArgumentClass::logical:
    case ArgumentClass::int8:
    case ArgumentClass::uint8: return 1;
#if defined(HAVE_OCTAVE)
    case ArgumentClass::text: return 1;  // Octave's mxChar is one byte
#else
    case ArgumentClass::text: return 2;
#endif
    case ArgumentClass::int16:
    case ArgumentClass::uint16: return 2;
    case ArgumentClass::single:
    case ArgumentClass::int32:
    case ArgumentClass::uint32: return 4;
    case ArgumentClass::doubles:
    case ArgumentClass::int64:
    case ArgumentClass::uint64: return 8;
    default: return 0;
    }
}

// The host's column count is the product of every dimension after the first: a 2x3x4 array has
// rows 2, cols 12 and dims {2, 3, 4}. Code that needs the true second dimension must therefore
// read dims, not cols.
void describeShape(const mxArray* a, Argument& arg)
{
    arg.rows = mxGetM(a);
    arg.cols = mxGetN(a);
    arg.elements = mxGetNumberOfElements(a);
    const mwSize ndims = mxGetNumberOfDimensions(a);
    arg.ndims = 2;
    arg.dims[0] = arg.rows;
    arg.dims[1] = arg.cols;
    if (ndims <= 2)
        return;  // asking Octave for the list makes one for the argument
    const mwSize* dims = mxGetDimensions(a);
    arg.ndims = ndims < static_cast<mwSize>(kMaxArgumentDims) ? static_cast<int>(ndims) : kMaxArgumentDims;
    for (int d = 0; d < arg.ndims; ++d)
        arg.dims[d] = dims[d];
    // Dimensions beyond the capacity are multiplied into the last slot, so the product of dims
    // still equals the element count. With room for three, 2x3x4x5 would be held as 2x3x20. The
    // loop does nothing when all dimensions fit.
    for (mwSize d = static_cast<mwSize>(arg.ndims); d < ndims; ++d)
        arg.dims[kMaxArgumentDims - 1] = arg.dims[kMaxArgumentDims - 1] * dims[d];
}

// The host's name of each class, as mxGetClassName gives it, without asking
// the host (Octave makes a copy of the name for each argument it asks for).
const char* classNameOf(ArgumentClass kind, const mxArray* a)
{
    switch (kind) {
    case ArgumentClass::doubles: return "double";
    case ArgumentClass::single: return "single";
    case ArgumentClass::int8: return "int8";
    case ArgumentClass::uint8: return "uint8";
    case ArgumentClass::int16: return "int16";
    case ArgumentClass::uint16: return "uint16";
    case ArgumentClass::int32: return "int32";
    case ArgumentClass::uint32: return "uint32";
    case ArgumentClass::int64: return "int64";
    case ArgumentClass::uint64: return "uint64";
    case ArgumentClass::logical: return "logical";
    case ArgumentClass::text: return "char";
    case ArgumentClass::cell: return "cell";
    case ArgumentClass::structure: return "struct";
    case ArgumentClass::functionHandle: return "function_handle";
    default: return mxGetClassName(a);
    }
}

}  // namespace

// Class and shape are filled in for every argument, data only for classes that hold numbers. The
// data pointers are borrowed from the mxArray and last no longer than it does. A struct gets no
// field records here; describeArguments adds those through describeFields.
Argument describeArgument(const mxArray* a)
{
    Argument arg;
    arg.hostValue = a;
    arg.kind = classOf(a);
    arg.className = classNameOf(arg.kind, a);
    arg.sparse = mxIsSparse(a);
    arg.complex = mxIsComplex(a);
    describeShape(a, arg);
    const bool holdsNumbers = isNumericClass(arg.kind) || arg.kind == ArgumentClass::logical ||
                              arg.kind == ArgumentClass::text;
    if (!holdsNumbers)
        return arg;
    arg.elementBytes = elementBytesOf(arg.kind);
    if (arg.sparse) {
        // A one-element sparse array: the host gives its value (0 when none is stored).
        if (arg.elements == 1)
            arg.sparseScalar = mxGetScalar(a);
        // Returns before any data pointer is taken: a sparse array stores only its nonzero
        // elements, so indexing its data up to `elements` could run past the end.
        return arg;
    }
    if (arg.elements > 0) {
        arg.real = mxGetData(a);
        // Other complex classes keep the `complex` flag but get no imaginary pointer.
        if (arg.complex && arg.kind == ArgumentClass::doubles)
            arg.imag = mxGetPi(a);
    }
    // Only for at most one row: the host copies characters column by column, which would
    // interleave the rows of a taller char matrix.
    if (arg.kind == ArgumentClass::text && arg.rows <= 1)
        mxGetString(a, arg.text, sizeof arg.text);
    return arg;
}

namespace {

// Fields a struct argument has described: those of a struct of one element.
int describedFields(const mxArray* a)
{
    // Used both to size the field storage and to fill it, so the two always agree. A 1x2 struct
    // array counts as 0 fields.
    return mxGetClassID(a) == mxSTRUCT_CLASS && mxGetNumberOfElements(a) == 1 ? mxGetNumberOfFields(a) : 0;
}

// The fields of a struct of one element, each described; a field the host
// leaves unset (MATLAB's NULL) as an empty double.
void describeFields(const mxArray* a, Argument& arg, CallArguments& out)
{
    const int n = describedFields(a);
    if (n <= 0)
        return;
    // Each struct takes the next free run of the shared arrays. With structs of 3 and 2 fields,
    // the first gets slots 0 to 2, the second 3 and 4, and fieldsUsed ends at 5.
    Argument* values = out.fields + out.fieldsUsed;
    const char** names = out.fieldNames + out.fieldsUsed;
    out.fieldsUsed += n;
    for (int k = 0; k < n; ++k) {
        names[k] = mxGetFieldNameByNumber(a, k);
        const mxArray* value = mxGetFieldByNumber(a, 0, k);
        // The slots are raw memory, so each record is constructed in place. A field that is itself
        // a struct gets class and shape only, which is why the count covers just the top level.
        new (&values[k]) Argument(value != nullptr ? describeArgument(value) : Argument{});
        if (value == nullptr) {
            values[k].kind = ArgumentClass::doubles;
            values[k].className = "double";
        }
    }
    arg.fieldCount = n;
    arg.fieldNames = names;
    arg.fieldValues = values;
}

}  // namespace

// `out` may hold pointers into its own buffers, so it must stay where it is until
// releaseArguments; a plain copy would still point into the original.
void describeArguments(int nrhs, const mxArray* const prhs[], CallArguments& out)
{
    out.count = nrhs > 0 ? nrhs : 0;
    out.fieldsUsed = 0;
    // Memory from mxMalloc is reclaimed by the host if an error ends the call before
    // releaseArguments runs.
    out.args = out.count > CallArguments::kInPlace
                   ? static_cast<Argument*>(mxMalloc(static_cast<size_t>(out.count) * sizeof(Argument)))
                   : reinterpret_cast<Argument*>(out.argumentRoom);
    // All fields are counted before any is described, because the arguments keep pointers into the
    // field arrays, which therefore cannot be moved to grow.
    int64_t fields = 0;
    for (int k = 0; k < out.count; ++k)
        fields += describedFields(prhs[k]);
    if (fields > CallArguments::kFieldsInPlace) {
        out.fields = static_cast<Argument*>(mxMalloc(static_cast<size_t>(fields) * sizeof(Argument)));
        out.fieldNames = static_cast<const char**>(mxMalloc(static_cast<size_t>(fields) * sizeof(const char*)));
    } else {
        out.fields = reinterpret_cast<Argument*>(out.fieldRoom);
        out.fieldNames = out.fieldNamesInPlace;
    }
    for (int k = 0; k < out.count; ++k) {
        new (&out.args[k]) Argument(describeArgument(prhs[k]));
        if (out.args[k].kind == ArgumentClass::structure)
            describeFields(prhs[k], out.args[k], out);
    }
}

// Runs no destructors, so an Argument must own nothing. Whatever was built from the records must
// not point into them afterwards, though data of the input arrays themselves stays valid.
void releaseArguments(CallArguments& arguments)
{
    if (arguments.args != reinterpret_cast<Argument*>(arguments.argumentRoom))
        mxFree(arguments.args);
    // One test covers both field arrays, since describeArguments places them together, either in
    // `out` or on the host's heap.
    if (arguments.fields != reinterpret_cast<Argument*>(arguments.fieldRoom)) {
        mxFree(arguments.fields);
        mxFree(arguments.fieldNames);
    }
    // Cleared pointers make a second release harmless, as mxFree ignores null.
    arguments.args = nullptr;
    arguments.fields = nullptr;
    arguments.fieldNames = nullptr;
    arguments.count = 0;
    arguments.fieldsUsed = 0;
}
