// Class checks, scalars, sizes and int32 copies of one argument.
#include "argument_reading.h"

#include <cstring>

#include "host_port.h"
#include "int32_arith.h"
#include "refusal.h"

namespace {

// What an input is when it holds no numbers (nullptr for every numeric class,
// logical and char), for the refusal messages.
const char* nonNumericKind(const Argument& a)
{
    switch (a.kind) {
    case ArgumentClass::cell: return "a cell array";
    case ArgumentClass::structure: return "a struct";
    case ArgumentClass::functionHandle: return "a function handle";
    case ArgumentClass::other: return "of an unsupported class";
    default: return nullptr;
    }
}

// What "int32" cannot convert; the host would refuse it with its own error.
const char* int32Obstacle(const Argument& a)
{
    // The class is tested before the flags, and sparse before complex, so a sparse complex array
    // is reported as sparse.
    const char* kind = nonNumericKind(a);
    if (kind != nullptr)
        return kind;
    if (a.sparse)
        return "sparse";
    if (a.complex)
        return "complex";
    return nullptr;
}

// Copies the bytes out instead of casting the pointer, so data needs no particular alignment. k
// counts elements, not bytes, and 64-bit integers beyond 2^53 are rounded to the nearest double.
template <class T>
double elementOf(const void* data, uint64_t k)
{
    T x;
    std::memcpy(&x, static_cast<const unsigned char*>(data) + k * sizeof(T), sizeof x);
    return static_cast<double>(x);
}

}  // namespace

// Logical and char count as not numeric here, although scalarInput accepts both.
bool isNumericClass(ArgumentClass kind)
{
    switch (kind) {
    case ArgumentClass::doubles:
    case ArgumentClass::single:
    case ArgumentClass::int8:
    case ArgumentClass::uint8:
    case ArgumentClass::int16:
    case ArgumentClass::uint16:
    case ArgumentClass::int32:
    case ArgumentClass::uint32:
    case ArgumentClass::int64:
    case ArgumentClass::uint64: return true;
    default: return false;
    }
}

bool isEmptyArgument(const Argument& a)
{
    return a.elements == 0;
}

void requireInputs(const char* plugin, int given, int needed)
{
    // Extra inputs pass. With 29 needed and 1 given the text reads "29 inputs are needed, 1 was
    // given".
    if (given < needed)
        failCall(plugin, Reason::notEnoughInputs, "%d %s needed, %d %s given", needed,
                 needed == 1 ? "input is" : "inputs are", given, given == 1 ? "was" : "were");
}

int32_t rows32(const Argument& a)
{
    // Going through uint32_t drops the high bits before the sign is read: 3 rows give 3, and 2^32
    // + 3 rows give 3 as well.
    return static_cast<int32_t>(static_cast<uint32_t>(a.rows));
}

int32_t cols32(const Argument& a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a.cols));
}

// One matching dimension is enough: for n = 3, a 3x1, a 1x3 and a 3x5 all pass.
bool eitherDimIs(const Argument& a, int32_t n)
{
    return rows32(a) == n || cols32(a) == n;
}

bool bothDimsAre(const Argument& a, int32_t n)
{
    return rows32(a) == n && cols32(a) == n;
}

const char* describeClass(const Argument& a)
{
    if (a.sparse)
        return "sparse";
    // Complex doubles are left out because realDoubleData accepts them, so complexity is not what
    // a refusal would be about. They are described by their class name.
    if (a.complex && a.kind != ArgumentClass::doubles)
        return "complex";
    const char* kind = nonNumericKind(a);
    return kind != nullptr ? kind : a.className;
}

// Reads a.real directly, so the argument must be full and k below a.elements. Classes that hold no
// numbers give 0 without touching the data.
double elementAsDouble(const Argument& a, uint64_t k)
{
    switch (a.kind) {
    case ArgumentClass::doubles: return elementOf<double>(a.real, k);
    case ArgumentClass::single: return elementOf<float>(a.real, k);
    case ArgumentClass::int8: return elementOf<int8_t>(a.real, k);
    case ArgumentClass::uint8: return elementOf<uint8_t>(a.real, k);
    case ArgumentClass::int16: return elementOf<int16_t>(a.real, k);
    case ArgumentClass::uint16: return elementOf<uint16_t>(a.real, k);
    case ArgumentClass::int32: return elementOf<int32_t>(a.real, k);
    case ArgumentClass::uint32: return elementOf<uint32_t>(a.real, k);
    case ArgumentClass::int64: return elementOf<int64_t>(a.real, k);
    case ArgumentClass::uint64: return elementOf<uint64_t>(a.real, k);
    // Any nonzero byte counts as true and gives exactly 1.
    case ArgumentClass::logical: return elementOf<uint8_t>(a.real, k) != 0 ? 1.0 : 0.0;
    case ArgumentClass::text:
        // The character width differs between hosts, so elementBytes picks the type: one byte in
        // Octave, two in MATLAB.
        return a.elementBytes == 1 ? elementOf<unsigned char>(a.real, k) : elementOf<uint16_t>(a.real, k);
    default: return 0.0;
    }
}

// Tests only the class and sparseness. The size is left to the caller, and the pointer is null for
// an empty array.
const double* realDoubleData(const char* plugin, const Argument& a, const char* name)
{
    if (a.kind != ArgumentClass::doubles || a.sparse)
        failCall(plugin, Reason::notDouble, "%s must be a full double array; it is %s", name, describeClass(a));
    return static_cast<const double*>(a.real);
}

// Refuses by class, then emptiness, then sparseness, and only then reads element 0. A full array
// of several elements is not refused: a 3x3 matrix gives its first element.
double scalarInput(const char* plugin, const Argument& a, const char* name)
{
    const char* kind = nonNumericKind(a);
    if (kind != nullptr)
        failCall(plugin, Reason::notScalar, "%s must be a numeric scalar; it is %s", name, kind);
    if (isEmptyArgument(a))
        failCall(plugin, Reason::notScalar, "%s must be a numeric scalar; it is empty", name);
    if (a.sparse) {
        // The host reads a sparse array's first nonzero element, not its first.
        if (a.elements != 1)
            failCall(plugin, Reason::notScalar, "%s must be a numeric scalar; it is a sparse array of %llu elements",
                     name, static_cast<unsigned long long>(a.elements));
        // A sparse array has a null real pointer, so its single value comes from sparseScalar,
        // which is 0 when none is stored.
        return a.sparseScalar;
    }
    return elementAsDouble(a, 0);
}

int32_t truncatedScalarInput(const char* plugin, const Argument& a, const char* name)
{
    return truncateToInt32(scalarInput(plugin, a, name));
}

const int32_t* int32Copy(const char* plugin, const Argument& a, const char* name)
{
    // Tested before the host is asked, so that the refusal carries the plug-in's identifier and
    // the input's name instead of the host's own error.
    const char* obstacle = int32Obstacle(a);
    if (obstacle != nullptr)
        failCall(plugin, Reason::notNumeric, "%s must be a real numeric array to convert to int32; it is %s", name,
                 obstacle);
    const int32_t* copy = nullptr;
    if (!hostInt32Copy(a, &copy))
        failCall(plugin, Reason::internal, "the host's int32 gave no full int32 copy of %s", name);
    return copy;
}
