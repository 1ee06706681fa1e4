// Writes the plug-ins' input descriptions as an Octave/MATLAB function,
// eif_input_tables.m, so that the Octave tests derive their refusals from the
// same tables the gateways walk:
//   t = eif_input_tables();  t.eif_network(11).message
// Each plug-in's field is a struct array, one element per input in order,
// with fields position, name, taking, rule, countInput, plus, message and
// checkedLast.
#include <cstdio>

#include "plugin_input_tables.h"  // kPluginInputTables, written by the build

namespace {

// A text as a quoted literal, its quotes doubled.
void printQuoted(std::FILE* out, const char* text)
{
    std::fputc('\'', out);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\'')
            std::fputc('\'', out);
        std::fputc(*c, out);
    }
    std::fputc('\'', out);
}

void printTable(std::FILE* out, const char* plugin, const InputSpec* specs, int count)
{
    for (int k = 0; k < count; ++k) {
        const InputSpec& s = specs[k];
        std::fprintf(out, "  t.%s(%d) = struct('position', %d, 'name', ", plugin, k + 1, k);
        printQuoted(out, s.name);
        std::fprintf(out, ", 'taking', '%s', 'rule', '%s', 'countInput', %d, 'plus', %d, 'message', ",
                     takingName(s.taking), ruleName(s.rule), s.countInput, static_cast<int>(s.plus));
        printQuoted(out, s.sizeMessage != nullptr ? s.sizeMessage : "");
        std::fprintf(out, ", 'checkedLast', %s);\n", s.checkedLast ? "true" : "false");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output .m file>\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "function t = eif_input_tables()\n"
                 "%%EIF_INPUT_TABLES  The plug-ins' input descriptions (written by the build from the\n"
                 "%%   gateways' own tables; do not edit).\n");
    for (const PluginInputTable& table : kPluginInputTables)
        printTable(out, table.plugin, table.specs, table.count);
    std::fprintf(out, "end\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
