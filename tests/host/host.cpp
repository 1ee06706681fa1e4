// The toolkit's own host layer: the MEX and matrix calls of mex.h, behaving
// like GNU Octave 7.3 where a gateway could notice, and the test driver of
// host.h. Single-threaded, like the hosts it stands in for.
#include "host.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

// Backs each mxArray handle in this layer. An array uses one kind of storage by class: re (and im)
// for doubles, bytes for other numeric, logical and char classes, fieldValues for structs; cells
// and function handles have only a class and a shape. Code that reads elements must therefore test
// classId, and sparse, before it picks a vector.
struct mxArray_tag {
    mxClassID classId = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
    size_t rows = 0;
    size_t cols = 0;
    std::vector<double> re;  // double data, column-major; the nonzeros when sparse
    std::vector<double> im;  // imaginary part of a complex double array
    std::vector<size_t> ir;  // sparse: row of each nonzero
    std::vector<size_t> jc;  // sparse: cols + 1 column starts
    std::vector<unsigned char> bytes;  // elements of every other numeric, logical or char class
    bool madeInCall = false;  // reclaimed when the call ends unless handed back
    // All dimensions of an array of more than two (rows, then the rest,
    // whose product is cols); empty for two, when mxGetDimensions hands out
    // rows and cols from here.
    std::vector<size_t> shape;
    // A struct: its field names, and per element one value per field (null
    // where unset). A value belongs to its struct (parent), which deletes it.
    std::vector<std::string> fieldNames;
    std::vector<mxArray_tag*> fieldValues;
    // Null for a free-standing array. While set, the array may be deleted only through its struct,
    // so mxDestroyArray refuses it and the reclaim at the end of callMex passes over it.
    mxArray_tag* parent = nullptr;
};

namespace {

// The error call unwinds with these; neither derives from std::exception, so
// a gateway's own catch of std::exception cannot swallow the end of a call.
struct HostError {
    std::string id;
    std::string message;
};
// Kept apart from HostError so that callMex can report a broken API rule under the fixed
// identifier "host:misuse", while a HostError carries the identifier the failing code chose.
struct HostMisuse {
    std::string message;
};

// State of the one call in progress. callMex resets it before and after each call, so warnings or
// printed text recorded between calls never show up in a result.
struct CallState {
    bool active = false;
    std::vector<host::Warning> warnings;
    std::string printed;
};

// Holds every array that exists, field values included, and is searched by address alone. That
// lets live() reject a dead pointer without reading through it.
std::set<mxArray*> liveArraySet;
std::map<void*, bool> liveBlockMap;  // block -> taken during a call
CallState current;

// Larger requests fail as "out of memory" instead of being attempted.
constexpr size_t maxElements = size_t(1) << 31;
// 2^34 bytes; a request of exactly this size is still attempted.
constexpr size_t maxBlockBytes = size_t(1) << 34;

// Inside a call this unwinds to callMex, which turns it into a failed result. Outside a call
// nothing would catch a HostMisuse, so the test that broke the rule gets a std::logic_error
// instead.
[[noreturn]] void misuse(const std::string& what)
{
    if (current.active)
        throw HostMisuse{what};
    throw std::logic_error("host layer: " + what);
}

// Works like misuse, but for failures a real host would report as ordinary errors. Outside a call
// the identifier is dropped and only the message survives.
[[noreturn]] void hostError(const std::string& id, const std::string& message)
{
    if (current.active)
        throw HostError{id, message};
    throw std::runtime_error("host layer: " + message);
}

// Formats in two passes: the first only measures, the second writes into a buffer of exactly that
// size. The caller still has to call va_end on args.
std::string formatText(const char* format, va_list args)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args intact
    // for the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return format;
    // One extra character makes room for the terminator vsnprintf writes; the resize below cuts it
    // off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Gate that API functions pass their array through before touching it. It checks for null and
// membership in liveArraySet first, so the pointer it returns can be dereferenced.
const mxArray_tag* live(const mxArray* a)
{
    if (a == nullptr)
        misuse("null array");
    auto* p = const_cast<mxArray*>(a);
    if (liveArraySet.count(p) == 0)
        misuse("array that does not exist (freed, or never made)");
    return p;
}

// Width of one element in the bytes vector; a char takes 2 bytes because it is held as a 16-bit
// unit. Classes without flat element storage give 0.
size_t elementBytes(mxClassID id)
{
    switch (id) {
    case mxLOGICAL_CLASS:
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
        return 1;
    case mxCHAR_CLASS:
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
        return 2;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
        return 4;
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
        return 8;
    default:
        return 0;
    }
}

bool isContainerClass(mxClassID id)
{
    return id == mxCELL_CLASS || id == mxSTRUCT_CLASS || id == mxFUNCTION_CLASS ||
           id == mxUNKNOWN_CLASS || id == mxVOID_CLASS;
}

// Multiplies two dimensions under the element limit. Dividing first keeps the product from
// wrapping: for 65536 x 65536, 2^31 / 65536 is 32768, which is less than 65536, so it fails; 65536
// x 32768 is exactly 2^31 and passes. The zero test guards the division.
size_t countElements(size_t rows, size_t cols)
{
    if (cols != 0 && rows > maxElements / cols)
        hostError("host:outOfMemory", "out of memory or dimension too large for Octave's index type");
    size_t n = rows * cols;
    if (n > maxElements)
        hostError("host:outOfMemory", "out of memory or dimension too large for Octave's index type");
    return n;
}

// Every new array must pass through here once, or live() will reject it. It also records whether a
// call is running, which later decides if callMex reclaims the array.
mxArray* registerArray(mxArray* a)
{
    a->madeInCall = current.active;
    liveArraySet.insert(a);
    return a;
}

// Checks the size before allocating, so a refused request leaves nothing behind. Container classes
// get their shape but no element storage.
mxArray* newArray(mxClassID id, size_t rows, size_t cols, bool complex)
{
    size_t n = countElements(rows, cols);
    auto* a = new mxArray_tag;
    a->classId = id;
    a->rows = rows;
    a->cols = cols;
    a->complex = complex;
    if (id == mxDOUBLE_CLASS) {
        a->re.assign(n, 0.0);
        if (complex)
            a->im.assign(n, 0.0);
    } else if (!isContainerClass(id)) {
        a->bytes.assign(n * elementBytes(id), 0);
    }
    return registerArray(a);
}

// Deletes a struct's values depth first, then the array itself. It does not clear the slot of a
// parent struct, so call it only on an array that has no parent.
void deleteArray(mxArray* a)
{
    for (mxArray* value : a->fieldValues)
        if (value != nullptr)
            deleteArray(value);
    liveArraySet.erase(a);
    delete a;
}

// Whether the call made it, and its fields' values with it.
void markMadeInCall(mxArray* a, bool made)
{
    a->madeInCall = made;
    for (mxArray* value : a->fieldValues)
        if (value != nullptr)
            markMadeInCall(value, made);
}

// One element of type T read from unaligned bytes.
template <class T>
double load(const unsigned char* p)
{
    // memcpy into a local avoids a misaligned or wrongly typed read through the byte pointer.
    T v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<double>(v);
}

// Element k of a numeric, logical or char array of a class other than double.
double elementAsDouble(const mxArray_tag* a, size_t k)
{
    const unsigned char* p = a->bytes.data() + k * elementBytes(a->classId);
    switch (a->classId) {
    // Any nonzero byte counts as true, so a gateway that wrote 5 into a logical array still reads
    // back 1.
    case mxLOGICAL_CLASS: return *p != 0 ? 1.0 : 0.0;
    case mxCHAR_CLASS: return load<uint16_t>(p);
    case mxSINGLE_CLASS: return load<float>(p);
    case mxINT8_CLASS: return load<int8_t>(p);
    case mxUINT8_CLASS: return load<uint8_t>(p);
    case mxINT16_CLASS: return load<int16_t>(p);
    case mxUINT16_CLASS: return load<uint16_t>(p);
    case mxINT32_CLASS: return load<int32_t>(p);
    case mxUINT32_CLASS: return load<uint32_t>(p);
    // A double holds integers exactly only up to 2^53, so larger 64-bit values come back rounded.
    case mxINT64_CLASS: return load<int64_t>(p);
    case mxUINT64_CLASS: return load<uint64_t>(p);
    default: return 0.0;
    }
}

// Element (row, col) of a sparse double array, 0 where nothing is stored.
double sparseElement(const mxArray_tag* a, size_t row, size_t col)
{
    for (size_t k = a->jc[col]; k < a->jc[col + 1]; ++k)
        if (a->ir[k] == row)
            return a->re[k];
    return 0.0;
}

// Wording for error messages only, unlike mxGetClassName. Char, logical and integer arrays all end
// up as "real matrix", and sparse is tested before complex, so a sparse array is always named as
// sparse.
const char* octaveTypeName(const mxArray_tag* a)
{
    switch (a->classId) {
    case mxCELL_CLASS:
        return "cell";
    case mxSTRUCT_CLASS:
        return "struct";
    case mxFUNCTION_CLASS:
        return "function handle";
    default:
        break;
    }
    if (a->sparse)
        return "sparse matrix";
    if (a->complex)
        return "complex matrix";
    return "real matrix";
}

// int32() of one value: round half away from zero, saturate, NaN to 0.
int32_t toInt32Like(double v)
{
    // NaN must be handled first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(v))
        return 0;
    // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The limits are
    // then tested on the rounded double, before the cast, because casting an out-of-range value is
    // undefined; 3e9 becomes INT32_MAX.
    double r = std::round(v);
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Builds a new int32 array of the same rows and cols and leaves the input alone. The refusals come
// first, because the loop assumes dense, real elements at every index.
mxArray* convertToInt32(const mxArray_tag* a)
{
    if (isContainerClass(a->classId) || a->sparse || a->complex)
        hostError("", std::string("invalid conversion from ") + octaveTypeName(a) + " to int32");
    mxArray* out = newArray(mxINT32_CLASS, a->rows, a->cols, false);
    size_t n = a->rows * a->cols;
    for (size_t k = 0; k < n; ++k) {
        double v = a->classId == mxDOUBLE_CLASS ? a->re[k] : elementAsDouble(a, k);
        // A 64-bit integer loses precision in the double only beyond the
        // 32-bit range, where it saturates anyway.
        int32_t x = toInt32Like(v);
        std::memcpy(out->bytes.data() + 4 * k, &x, sizeof x);
    }
    return out;
}

}  // namespace

// ---- the MEX and matrix API --------------------------------------------------

extern "C" {

double mxGetScalar(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    // Tested before emptiness, so an empty cell or struct reports the wrong type rather than a
    // failed conversion.
    if (isContainerClass(a->classId))
        hostError("", std::string("octave_base_value::double_value (): wrong type argument '") +
                          octaveTypeName(a) + "'");
    if (a->rows == 0 || a->cols == 0)
        hostError("", std::string("invalid conversion from ") + octaveTypeName(a) + " to real scalar");
    // For a sparse array re[0] is the first stored nonzero, not necessarily element (0, 0), and re
    // is empty when all elements are zero, so the element has to be looked up. A complex array
    // gives its real part.
    if (a->classId == mxDOUBLE_CLASS)
        return a->sparse ? sparseElement(a, 0, 0) : a->re[0];
    return elementAsDouble(a, 0);
}

size_t mxGetM(const mxArray* a) { return live(a)->rows; }
mwSize mxGetNumberOfDimensions(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    return a->shape.size() > 2 ? a->shape.size() : 2;
}
const mwSize* mxGetDimensions(const mxArray* array)
{
    auto* a = const_cast<mxArray_tag*>(live(array));
    // The returned pointer needs storage that lives as long as the array, so the two dimensions
    // are written into shape. A shape of size 2 still counts as two-dimensional in
    // mxGetNumberOfDimensions.
    if (a->shape.size() <= 2)
        a->shape = {a->rows, a->cols};
    return a->shape.data();
}
// For more than two dimensions this is the product of all but the first: a 2 x 3 x 4 array reports
// 12.
size_t mxGetN(const mxArray* a) { return live(a)->cols; }

size_t mxGetNumberOfElements(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    return a->rows * a->cols;
}

// Points straight at the array's own storage, so writes change the array and the pointer dies with
// it. For a complex array this is the real part only.
double* mxGetPr(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (a->classId != mxDOUBLE_CLASS)
        misuse(std::string("mxGetPr of a ") + mxGetClassName(array) + " array");
    if (a->sparse)
        misuse("mxGetPr of a sparse array (it holds only the nonzeros)");
    return const_cast<double*>(a->re.data());
}

double* mxGetPi(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (a->classId != mxDOUBLE_CLASS)
        misuse(std::string("mxGetPi of a ") + mxGetClassName(array) + " array");
    if (a->sparse)
        misuse("mxGetPi of a sparse array");
    // A real array has no imaginary storage; null is the normal answer here, not an error.
    if (!a->complex)
        return nullptr;
    return const_cast<double*>(a->im.data());
}

// The caller must cast to the type that matches the class. Doubles live in re and other element
// classes in bytes, hence the two return paths.
void* mxGetData(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (isContainerClass(a->classId))
        misuse(std::string("mxGetData of a ") + mxGetClassName(array) + " array");
    if (a->sparse)
        misuse("mxGetData of a sparse array");
    if (a->classId == mxDOUBLE_CLASS)
        return const_cast<double*>(a->re.data());
    return const_cast<unsigned char*>(a->bytes.data());
}

// Returns 0 only when the whole text fitted. buflen includes the terminator: "hello" into 4 bytes
// stores "hel" and returns 1, while 6 bytes hold it all and return 0. Elements are taken in
// storage order, so a char matrix is read column by column.
int mxGetString(const mxArray* array, char* buf, mwSize buflen)
{
    const mxArray_tag* a = live(array);
    // Without this, buflen - 1 below would wrap to a huge value, and there is no room even for a
    // terminator.
    if (buflen == 0)
        return 1;
    // Terminated before the class test, so the buffer holds a valid empty string even when the
    // array is not char.
    buf[0] = '\0';
    if (a->classId != mxCHAR_CLASS)
        return 1;
    const size_t n = a->rows * a->cols;
    const size_t kept = n < buflen - 1 ? n : buflen - 1;
    for (size_t k = 0; k < kept; ++k) {
        uint16_t c;
        std::memcpy(&c, a->bytes.data() + 2 * k, sizeof c);
        buf[k] = static_cast<char>(c);
    }
    buf[kept] = '\0';
    return kept < n ? 1 : 0;
}

mxClassID mxGetClassID(const mxArray* a) { return live(a)->classId; }

const char* mxGetClassName(const mxArray* a)
{
    switch (live(a)->classId) {
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxLOGICAL_CLASS: return "logical";
    case mxCHAR_CLASS: return "char";
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxUINT8_CLASS: return "uint8";
    case mxINT16_CLASS: return "int16";
    case mxUINT16_CLASS: return "uint16";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    case mxFUNCTION_CLASS: return "function_handle";
    default: return "unknown";
    }
}

bool mxIsDouble(const mxArray* a) { return live(a)->classId == mxDOUBLE_CLASS; }
bool mxIsSingle(const mxArray* a) { return live(a)->classId == mxSINGLE_CLASS; }
bool mxIsInt32(const mxArray* a) { return live(a)->classId == mxINT32_CLASS; }
bool mxIsComplex(const mxArray* a) { return live(a)->complex; }
bool mxIsSparse(const mxArray* a) { return live(a)->sparse; }
bool mxIsLogical(const mxArray* a) { return live(a)->classId == mxLOGICAL_CLASS; }
bool mxIsChar(const mxArray* a) { return live(a)->classId == mxCHAR_CLASS; }
bool mxIsCell(const mxArray* a) { return live(a)->classId == mxCELL_CLASS; }
bool mxIsStruct(const mxArray* a) { return live(a)->classId == mxSTRUCT_CLASS; }

bool mxIsNumeric(const mxArray* array)
{
    mxClassID id = live(array)->classId;
    // The range test relies on the integer class identifiers being consecutive in the enum, from
    // int8 to uint64. Logical and char do not count as numeric.
    return id == mxDOUBLE_CLASS || id == mxSINGLE_CLASS || (id >= mxINT8_CLASS && id <= mxUINT64_CLASS);
}

bool mxIsEmpty(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    return a->rows == 0 || a->cols == 0;
}

mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity)
{
    return newArray(mxDOUBLE_CLASS, m, n, complexity == mxCOMPLEX);
}

mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid, mxComplexity complexity)
{
    if (isContainerClass(classid) || classid == mxCHAR_CLASS || classid == mxLOGICAL_CLASS)
        misuse("mxCreateNumericMatrix of a class that is not numeric");
    if (complexity == mxCOMPLEX && classid != mxDOUBLE_CLASS)
        misuse("complex arrays of classes other than double are not modelled");
    return newArray(classid, m, n, complexity == mxCOMPLEX);
}

mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity complexity)
{
    // Folds every dimension after the first into cols, each step checked against the element
    // limit. For 2 x 3 x 4, rows is 2, cols is 12 and shape keeps {2, 3, 4}; for 2 x 3 x 1 x 1,
    // kept falls to 2 and shape stays empty.
    size_t cols = 1;
    for (mwSize d = 1; d < ndim; ++d)
        cols = countElements(cols, dims[d]);
    mxArray* a = mxCreateNumericMatrix(ndim > 0 ? dims[0] : 0, cols, classid, complexity);
    // Trailing dimensions of 1 are dropped, as the hosts drop them.
    mwSize kept = ndim;
    while (kept > 2 && dims[kept - 1] == 1)
        --kept;
    if (kept > 2)
        a->shape.assign(dims, dims + kept);
    return a;
}

// Null is ignored. During a call only arrays made in that call may go, which protects the inputs
// the test owns; outside a call any free-standing live array may be destroyed.
void mxDestroyArray(mxArray* array)
{
    if (array == nullptr)
        return;
    const mxArray_tag* a = live(array);
    if (current.active && !a->madeInCall)
        misuse("mxDestroyArray of an array the call did not make");
    if (a->parent != nullptr)
        misuse("mxDestroyArray of a struct's field value");
    deleteArray(array);
}

namespace {

const mxArray_tag* liveStruct(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (a->classId != mxSTRUCT_CLASS)
        misuse("a struct call on an array that is no struct");
    return a;
}

// Values lie element by element, with all fields of one element side by side. With 3 fields, field
// 1 of element 2 is at 2 * 3 + 1 = 7. Both numbers count from 0 and are checked here, so callers
// can index fieldValues directly.
size_t fieldSlot(const mxArray_tag* a, mwIndex i, int n)
{
    if (n < 0 || static_cast<size_t>(n) >= a->fieldNames.size() || i >= a->rows * a->cols)
        misuse("a struct's element or field number out of range");
    return i * a->fieldNames.size() + static_cast<size_t>(n);
}

}  // namespace

int mxGetNumberOfFields(const mxArray* a)
{
    return static_cast<int>(liveStruct(a)->fieldNames.size());
}

// An out-of-range number gives null here, where mxGetFieldByNumber ends in a misuse. The text
// belongs to the array and is gone once the array is destroyed.
const char* mxGetFieldNameByNumber(const mxArray* array, int n)
{
    const mxArray_tag* a = liveStruct(array);
    if (n < 0 || static_cast<size_t>(n) >= a->fieldNames.size())
        return nullptr;
    return a->fieldNames[static_cast<size_t>(n)].c_str();
}

mxArray* mxGetFieldByNumber(const mxArray* array, mwIndex i, int n)
{
    const mxArray_tag* a = liveStruct(array);
    return a->fieldValues[fieldSlot(a, i, n)];
}

// Copies the names, so the caller's strings need not outlive this call. All slots start null, and
// a count of zero or less gives a struct without fields.
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** fieldnames)
{
    mxArray* a = newArray(mxSTRUCT_CLASS, m, n, false);
    for (int k = 0; k < nfields; ++k)
        a->fieldNames.emplace_back(fieldnames[k]);
    a->fieldValues.assign(m * n * static_cast<size_t>(nfields > 0 ? nfields : 0), nullptr);
    return a;
}

void mxSetFieldByNumber(mxArray* array, mwIndex i, int n, mxArray* value)
{
    liveStruct(array);
    // This lookup also validates the element and field numbers before the value is touched, so a
    // bad index leaves both arrays unchanged.
    mxArray* held = array->fieldValues[fieldSlot(array, i, n)];
    if (value != nullptr) {
        live(value);
        // One value may have only one owner; two structs holding it would both delete it.
        if (value->parent != nullptr)
            misuse("mxSetFieldByNumber of a value another struct holds");
        value->parent = array;
        // The value takes on its struct's standing, so the whole tree is consistently either the
        // call's or the caller's.
        markMadeInCall(value, array->madeInCall);
    }
    array->fieldValues[fieldSlot(array, i, n)] = value;
    // As in the real hosts, the value it held is not freed: the caller must.
    if (held != nullptr)
        held->parent = nullptr;
}

void* mxMalloc(mwSize n)
{
    if (n > maxBlockBytes)
        hostError("host:outOfMemory", "out of memory or dimension too large for Octave's index type");
    // malloc(0) may return null, which would look like a failure; asking for 1 byte gives every
    // request its own block to track.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        hostError("host:outOfMemory", "out of memory or dimension too large for Octave's index type");
    liveBlockMap[p] = current.active;
    return p;
}

void* mxCalloc(mwSize n, mwSize size)
{
    // Divides rather than multiplies, so a huge n * size cannot wrap around to a small block.
    if (size != 0 && n > maxBlockBytes / size)
        hostError("host:outOfMemory", "out of memory or dimension too large for Octave's index type");
    void* p = mxMalloc(n * size);
    std::memset(p, 0, n * size);
    return p;
}

void mxFree(void* ptr)
{
    if (ptr == nullptr)
        return;
    auto it = liveBlockMap.find(ptr);
    if (it == liveBlockMap.end())
        misuse("mxFree of a block that mxMalloc did not hand out, or freed twice");
    // Forgetting the block before freeing it is what makes a second mxFree of the same pointer
    // fail the lookup above.
    liveBlockMap.erase(it);
    std::free(ptr);
}

void mexErrMsgTxt(const char* message)
{
    hostError("", message);
}

void mexErrMsgIdAndTxt(const char* id, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    hostError(id, text);
}

// Only records the warning and returns; callMex moves the list into the result in the order given,
// even if the call fails later.
void mexWarnMsgTxt(const char* message)
{
    current.warnings.push_back({"", message});
}

void mexWarnMsgIdAndTxt(const char* id, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    current.warnings.push_back({id, text});
}

int mexPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    current.printed += text;
    return static_cast<int>(text.size());
}

// Knows the one function "int32". Failures leave by throwing, so a caller that gets a return value
// always gets 0.
int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name)
{
    if (name == nullptr || std::strcmp(name, "int32") != 0)
        hostError("Octave:undefined-function",
                  std::string("'") + (name ? name : "") + "' undefined in this host layer");
    if (nrhs != 1 || nlhs > 1)
        hostError("Octave:invalid-fun-call", "int32: takes one input and gives one output");
    // The conversion runs even when no output was asked for, so a bad input still raises its
    // error. The new array belongs to the running call, which may destroy it or hand it back.
    mxArray* out = convertToInt32(live(prhs[0]));
    if (nlhs == 1)
        plhs[0] = out;
    else
        deleteArray(out);
    return 0;
}

}  // extern "C"

// ---- the test driver ---------------------------------------------------------

namespace host {

void ArrayDeleter::operator()(mxArray* a) const
{
    // A deleter runs from destructors, where throwing would be no use, so a double destroy prints
    // a line and aborts.
    if (liveArraySet.count(a) == 0) {
        std::fputs("host layer: a test array was destroyed twice\n", stderr);
        std::abort();
    }
    deleteArray(a);
}

namespace {

// Clears the mark in case the builder ran while a call was active; otherwise callMex would reclaim
// an array that the unique_ptr also deletes. It covers only the array itself, so structWith marks
// its whole tree.
Array callerArray(mxArray* a)
{
    a->madeInCall = false;
    return Array(a);
}

// An empty list always passes and means zeros. Otherwise the count must match exactly: a 2 x 3
// matrix takes 6 values or none.
void requireCount(size_t rows, size_t cols, size_t given)
{
    if (given != 0 && given != rows * cols)
        throw std::invalid_argument("host layer: value count does not match the shape");
}

}  // namespace

Array doubleMatrix(size_t rows, size_t cols, const std::vector<double>& values)
{
    requireCount(rows, cols, values.size());
    mxArray* a = newArray(mxDOUBLE_CLASS, rows, cols, false);
    if (!values.empty())
        a->re = values;
    return callerArray(a);
}

Array doubleRow(const std::vector<double>& values) { return doubleMatrix(1, values.size(), values); }
Array doubleColumn(const std::vector<double>& values) { return doubleMatrix(values.size(), 1, values); }
Array doubleScalar(double value) { return doubleMatrix(1, 1, {value}); }
Array emptyDouble(size_t rows, size_t cols) { return doubleMatrix(rows, cols); }

Array doubleArray(const std::vector<size_t>& dims, const std::vector<double>& values)
{
    mxArray* a = mxCreateNumericArray(dims.size(), dims.data(), mxDOUBLE_CLASS, mxREAL);
    // cols is already the product of the later dimensions, so this checks the full count, 24 for 2
    // x 3 x 4.
    requireCount(a->rows, a->cols, values.size());
    if (!values.empty())
        a->re = values;
    return callerArray(a);
}

Array complexMatrix(size_t rows, size_t cols, const std::vector<double>& re, const std::vector<double>& im)
{
    // The two parts are checked separately, so either list may be left empty to get zeros for that
    // part.
    requireCount(rows, cols, re.size());
    requireCount(rows, cols, im.size());
    mxArray* a = newArray(mxDOUBLE_CLASS, rows, cols, true);
    if (!re.empty())
        a->re = re;
    if (!im.empty())
        a->im = im;
    return callerArray(a);
}

// Compresses full values column by column. The 2 x 3 values {0, 5, 0, 0, 7, 8} become re {5, 7,
// 8}, ir {1, 0, 1} and jc {0, 1, 1, 3}; the repeated 1 marks the empty middle column. With no
// values, jc still gets its cols + 1 entries, all 0.
Array sparseMatrix(size_t rows, size_t cols, const std::vector<double>& values)
{
    requireCount(rows, cols, values.size());
    auto* a = new mxArray_tag;
    a->rows = rows;
    a->cols = cols;
    a->sparse = true;
    a->jc.push_back(0);
    for (size_t c = 0; c < cols; ++c) {
        for (size_t r = 0; r < rows && !values.empty(); ++r) {
            double v = values[c * rows + r];
            // NaN compares unequal to 0 and is stored; negative zero compares equal and is
            // dropped.
            if (v != 0.0) {
                a->re.push_back(v);
                a->ir.push_back(r);
            }
        }
        a->jc.push_back(a->re.size());
    }
    a->re.shrink_to_fit();
    return callerArray(registerArray(a));
}

Array singleMatrix(size_t rows, size_t cols, const std::vector<float>& values)
{
    requireCount(rows, cols, values.size());
    mxArray* a = newArray(mxSINGLE_CLASS, rows, cols, false);
    if (!values.empty())
        std::memcpy(a->bytes.data(), values.data(), values.size() * sizeof(float));
    return callerArray(a);
}

Array int32Matrix(size_t rows, size_t cols, const std::vector<int32_t>& values)
{
    requireCount(rows, cols, values.size());
    mxArray* a = newArray(mxINT32_CLASS, rows, cols, false);
    if (!values.empty())
        std::memcpy(a->bytes.data(), values.data(), values.size() * sizeof(int32_t));
    return callerArray(a);
}

Array logicalMatrix(size_t rows, size_t cols, const std::vector<bool>& values)
{
    requireCount(rows, cols, values.size());
    mxArray* a = newArray(mxLOGICAL_CLASS, rows, cols, false);
    // std::vector<bool> may pack its bits and has no data pointer, so the values are copied one at
    // a time.
    for (size_t k = 0; k < values.size(); ++k)
        a->bytes[k] = values[k] ? 1 : 0;
    return callerArray(a);
}

Array charRow(const std::string& text)
{
    mxArray* a = newArray(mxCHAR_CLASS, 1, text.size(), false);
    for (size_t k = 0; k < text.size(); ++k) {
        // Going through unsigned char keeps bytes above 127 positive: byte 0xE9 becomes 233, not
        // 0xFFE9. Each byte makes one element, so a multi-byte UTF-8 character takes several.
        uint16_t c = static_cast<unsigned char>(text[k]);
        std::memcpy(a->bytes.data() + 2 * k, &c, sizeof c);
    }
    return callerArray(a);
}

Array cellArray(size_t rows, size_t cols) { return callerArray(newArray(mxCELL_CLASS, rows, cols, false)); }
Array structArray(size_t rows, size_t cols) { return callerArray(newArray(mxSTRUCT_CLASS, rows, cols, false)); }
Array functionHandle() { return callerArray(newArray(mxFUNCTION_CLASS, 1, 1, false)); }

Array structWith(std::vector<std::pair<std::string, Array>> fields)
{
    std::vector<const char*> names;
    // These pointers refer to strings inside fields, which must not be resized before
    // mxCreateStructMatrix has copied the names.
    for (const auto& field : fields)
        names.push_back(field.first.c_str());
    mxArray* a = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    // release() gives up the test's ownership as the struct takes the value over, so exactly one
    // owner remains.
    for (size_t k = 0; k < fields.size(); ++k)
        mxSetFieldByNumber(a, 0, static_cast<int>(k), fields[k].second.release());
    markMadeInCall(a, false);
    return Array(a);
}

// Counts the way liveArrays does, so a test can work out how many live arrays one struct accounts
// for. A struct with two set fields, one of them a struct holding one value, gives 4. Unset fields
// add nothing.
int arraysIn(const mxArray* array)
{
    int n = 1;
    for (const mxArray* value : live(array)->fieldValues)
        if (value != nullptr)
            n += arraysIn(value);
    return n;
}

// The field number serves directly as the slot because element 0 comes first in fieldValues. Null
// means either no such field or one that was never set.
const mxArray* fieldOf(const mxArray* s, const std::string& name)
{
    const mxArray_tag* a = liveStruct(s);
    for (size_t k = 0; k < a->fieldNames.size(); ++k)
        if (a->fieldNames[k] == name)
            return a->fieldValues[k];
    return nullptr;
}

// Runs one gateway call from start to finish: check the inputs, mark the call active, run the
// entry and turn any of the expected exceptions into a result, take over the outputs, then reclaim
// what is left. Reclaiming must come after the outputs are unmarked, or they would be deleted too.
CallResult callMex(MexEntry entry, int nlhs, const std::vector<const mxArray*>& inputs)
{
    // There is only one current state, so an inner call would wipe the outer call's warnings and
    // its active flag.
    if (current.active)
        throw std::logic_error("host layer: calls do not nest");
    for (const mxArray* a : inputs)
        if (liveArraySet.count(const_cast<mxArray*>(a)) == 0)
            throw std::logic_error("host layer: an input array does not exist");

    CallResult result;
    current = CallState{};
    current.active = true;
    // There is always at least one slot, because a gateway may set plhs[0] even when called with
    // nlhs of 0.
    std::vector<mxArray*> plhs(static_cast<size_t>(nlhs > 1 ? nlhs : 1), nullptr);
    std::vector<const mxArray*> prhs(inputs);
    try {
        entry(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    } catch (const HostError& e) {
        result.failed = true;
        result.errorId = e.id;
        result.message = e.message;
    } catch (const HostMisuse& e) {
        result.failed = true;
        result.errorId = "host:misuse";
        result.message = e.message;
    } catch (const std::exception& e) {
        result.failed = true;
        result.errorId = "host:escaped";
        result.message = e.what();
    }
    current.active = false;

    if (!result.failed) {
        std::set<mxArray*> handed;
        for (mxArray* a : plhs) {
            // A slot must be null or hold a live array made in this call and not seen in an
            // earlier slot. An input handed back, or one array in two slots, would end up with two
            // owners and be deleted twice.
            bool ours = a == nullptr || (liveArraySet.count(a) != 0 && a->madeInCall && handed.count(a) == 0);
            if (!ours) {
                result.failed = true;
                result.errorId = "host:misuse";
                result.message = "an output slot holds an array the call did not make, or one twice";
                break;
            }
            if (a != nullptr)
                handed.insert(a);
        }
        // Done only after every slot has passed, so a bad slot fails the call with no outputs at
        // all. Unmarking the whole tree keeps the loops below from reclaiming it.
        if (!result.failed)
            for (mxArray* a : plhs) {
                if (a != nullptr)
                    markMadeInCall(a, false);
                result.outputs.emplace_back(a);
            }
    }

    // A field's value goes with its struct.
    std::vector<mxArray*> reclaimed;
    // Collected first because deleteArray erases from liveArraySet, which would invalidate this
    // loop's iterator. A struct counts as one reclaimed array, however many values go with it.
    for (mxArray* a : liveArraySet)
        if (a->madeInCall && a->parent == nullptr)
            reclaimed.push_back(a);
    for (mxArray* a : reclaimed) {
        deleteArray(a);
        ++result.reclaimedArrays;
    }
    for (auto it = liveBlockMap.begin(); it != liveBlockMap.end();) {
        // Only blocks taken during the call are freed; those a test took beforehand stay. erase
        // returns the next entry, so the iterator advances in just one of the two branches.
        if (it->second) {
            std::free(it->first);
            it = liveBlockMap.erase(it);
            ++result.reclaimedBlocks;
        } else {
            ++it;
        }
    }
    // Must come before the reset below, which would otherwise discard what the call recorded.
    result.warnings = std::move(current.warnings);
    result.printed = std::move(current.printed);
    current = CallState{};
    return result;
}

int liveArrays() { return static_cast<int>(liveArraySet.size()); }
int liveBlocks() { return static_cast<int>(liveBlockMap.size()); }

// Gives the full matrix in column-major order even for sparse input, so tests can compare both
// kinds alike. For a complex array it returns the real part.
std::vector<double> realValues(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (a->classId != mxDOUBLE_CLASS)
        throw std::invalid_argument("host layer: realValues of a non-double array");
    if (!a->sparse)
        return a->re;
    std::vector<double> full(a->rows * a->cols, 0.0);
    for (size_t c = 0; c < a->cols; ++c)
        for (size_t k = a->jc[c]; k < a->jc[c + 1]; ++k)
            full[c * a->rows + a->ir[k]] = a->re[k];
    return full;
}

std::vector<double> imagValues(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (a->classId != mxDOUBLE_CLASS || a->sparse)
        throw std::invalid_argument("host layer: imagValues of a non-double or sparse array");
    // A real array gives zeros of matching length instead of an error, so a test need not ask
    // first whether the output is complex.
    return a->complex ? a->im : std::vector<double>(a->rows * a->cols, 0.0);
}

std::vector<int32_t> int32Values(const mxArray* array)
{
    const mxArray_tag* a = live(array);
    if (a->classId != mxINT32_CLASS)
        throw std::invalid_argument("host layer: int32Values of a non-int32 array");
    std::vector<int32_t> v(a->rows * a->cols);
    if (!v.empty())
        std::memcpy(v.data(), a->bytes.data(), v.size() * sizeof(int32_t));
    return v;
}

}  // namespace host
