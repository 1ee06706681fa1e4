// Turns the fuzz harnesses' corpus into calls that the Python tests replay
// through the binding: each harness decodes its corpus files as it does when
// it fuzzes, and this mexFunction, standing in for the plug-in's gateway,
// writes every call's inputs out (class, dimensions, values) instead of
// running it, then refuses it so that the harness goes on.
//   record_calls_<plugin> <output file> <corpus file>...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::FILE* out = nullptr;

// One array, one level deep: "class complex sparse ndims dims... elements",
// then its values as text of every bit (the real parts, then the
// imaginary); a char row as its bytes; a struct as its fields.
void writeArray(const mxArray* a, int depth)
{
    const mwSize ndims = mxGetNumberOfDimensions(a);
    const mwSize* dims = mxGetDimensions(a);
    const size_t n = mxGetNumberOfElements(a);
    std::fprintf(out, "%s %d %d %zu", mxGetClassName(a), mxIsComplex(a) ? 1 : 0, mxIsSparse(a) ? 1 : 0,
                 static_cast<size_t>(ndims));
    for (mwSize d = 0; d < ndims; ++d)
        std::fprintf(out, " %zu", static_cast<size_t>(dims[d]));
    if (mxIsStruct(a) && n == 1 && depth == 0) {
        const int fields = mxGetNumberOfFields(a);
        std::fprintf(out, " fields %d\n", fields);
        for (int f = 0; f < fields; ++f) {
            std::fprintf(out, "%s ", mxGetFieldNameByNumber(a, f));
            writeArray(mxGetFieldByNumber(a, 0, f), depth + 1);
        }
        return;
    }
    const bool numbers = (mxIsNumeric(a) || mxIsLogical(a)) && !mxIsSparse(a) && n <= 100000;
    if (mxIsChar(a) && mxGetM(a) <= 1) {
        std::vector<char> text(n + 1);
        mxGetString(a, text.data(), static_cast<mwSize>(n + 1));
        std::fprintf(out, " text ");  // its bytes in hex: any byte may be there, newlines too
        for (const char* c = text.data(); *c != '\0'; ++c)
            std::fprintf(out, "%02x", static_cast<unsigned char>(*c));
        std::fprintf(out, "\n");
        return;
    }
    if (!numbers) {
        std::fprintf(out, " none\n");
        return;
    }
    std::fprintf(out, " values");
    for (size_t k = 0; k < n; ++k) {
        double x = 0.0;
        const mxClassID c = mxGetClassID(a);
        const void* data = mxGetData(a);
        switch (c) {
        case mxDOUBLE_CLASS: x = mxGetPr(a)[k]; break;
        case mxSINGLE_CLASS: x = static_cast<const float*>(data)[k]; break;
        case mxINT32_CLASS: x = static_cast<const int32_t*>(data)[k]; break;
        case mxLOGICAL_CLASS: x = static_cast<const uint8_t*>(data)[k] != 0; break;
        default: x = mxGetScalar(a); break;
        }
        std::fprintf(out, " %a", x);
    }
    if (mxIsComplex(a) && mxGetClassID(a) == mxDOUBLE_CLASS)
        for (size_t k = 0; k < n; ++k)
            std::fprintf(out, " %a", mxGetPi(a)[k]);
    std::fprintf(out, "\n");
}

}  // namespace

void mexFunction(int nlhs, mxArray*[], int nrhs, const mxArray* prhs[])
{
    std::fprintf(out, "call %s %d %d\n", EIF_RECORDED_PLUGIN, nlhs, nrhs);
    for (int k = 0; k < nrhs; ++k)
        writeArray(prhs[k], 0);
    // Refused with the one identifier the harness accepts of every call.
    mexErrMsgIdAndTxt(EIF_RECORDED_PLUGIN ":tooManyOutputs", "recorded");
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output file> <corpus file>...\n", argv[0]);
        return 2;
    }
    out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    for (int k = 2; k < argc; ++k) {
        std::ifstream file(argv[k], std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::fprintf(out, "input %s\n", argv[k]);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fclose(out);
    return 0;
}
