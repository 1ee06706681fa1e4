// Reading and checking eif_network's 'Input' and 'Record' options.
#include "network_stimulus.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "argument_reading.h"
#include "host_port.h"
#include "refusal.h"

namespace {

const char* const kPlugin = "eif_network";

// ---- 'Input' ----------------------------------------------------------------

// What a waveform value must be.
enum class ValueRule {
    finite,    // a number, not NaN or infinite
    notNaN,    // any value but NaN (times: -Inf or Inf say never)
    positive,  // > 0, Inf allowed
};

// The enumerators index the present array, so the three kinds must stay numbered from 0 and
// KIND_COUNT must stay last.
enum WaveKind { SINE = 0, STEP, PULSE, KIND_COUNT };

struct WaveField {
    const char* name;
    WaveKind kind;
    bool isAmplitude;
    bool required;        // needed when its kind is there
    double fallback;      // when not required and not given
    ValueRule rule;
    const double* WaveformTable::*member;
};

const double kInf = std::numeric_limits<double>::infinity();

// Must equal the number of rows below. Too many rows do not compile, but too few leave a zeroed
// row whose null name waveFieldNamed would hand to strcmp. A new field also needs one more block
// in StimulusMemory::capacity, now 12: these 11 and the ids.
constexpr int kWaveFields = 11;
const WaveField kWaveFieldTable[kWaveFields] = {
    {"sine_amp", SINE, true, true, 0.0, ValueRule::finite, &WaveformTable::sineAmp},
    {"sine_freq", SINE, false, true, 0.0, ValueRule::finite, &WaveformTable::sineFreq},
    {"sine_phase", SINE, false, false, 0.0, ValueRule::finite, &WaveformTable::sinePhase},
    {"step_amp", STEP, true, true, 0.0, ValueRule::finite, &WaveformTable::stepAmp},
    {"step_on", STEP, false, false, 0.0, ValueRule::notNaN, &WaveformTable::stepOn},
    {"step_off", STEP, false, false, kInf, ValueRule::notNaN, &WaveformTable::stepOff},
    {"pulse_amp", PULSE, true, true, 0.0, ValueRule::finite, &WaveformTable::pulseAmp},
    {"pulse_width", PULSE, false, true, 0.0, ValueRule::notNaN, &WaveformTable::pulseWidth},
    {"pulse_period", PULSE, false, true, 0.0, ValueRule::positive, &WaveformTable::pulsePeriod},
    // The time from the train's start enters fmod, which needs it finite.
    {"pulse_on", PULSE, false, false, 0.0, ValueRule::finite, &WaveformTable::pulseOn},
    {"pulse_off", PULSE, false, false, kInf, ValueRule::notNaN, &WaveformTable::pulseOff},
};

// Indexed by the number of a ValueRule, so the texts must keep the order of its enumerators.
const char* const kRuleText[] = {"a finite number", "a number (not NaN)", "a number > 0 (Inf allowed)"};

bool obeys(double v, ValueRule rule)
{
    switch (rule) {
    case ValueRule::finite:
        return std::isfinite(v);
    case ValueRule::notNaN:
        return !std::isnan(v);
    case ValueRule::positive:
        // NaN compares false here, so it is refused without a test of its own, while Inf passes.
        return v > 0.0;
    }
    return false;
}

bool isRealFullDouble(const Argument& a)
{
    return a.kind == ArgumentClass::doubles && !a.complex && !a.sparse;
}

// The cast is right only for an argument that isRealFullDouble has accepted; both callers depend
// on that check having been made first.
const double* doublesOf(const Argument& a)
{
    return static_cast<const double*>(a.real);
}

// Takes a block from the host and writes it into the record, through which giveBackStimulusMemory
// later finds it. The capacity is tested before allocating, so no block is taken that could not be
// recorded. A request for nothing becomes one byte, as with an empty list of ids.
void* noted(StimulusMemory& memory, size_t bytes)
{
    if (memory.count >= StimulusMemory::capacity)
        failCall(kPlugin, Reason::internal, "more tables for the options than their record holds");
    void* block = hostAllocate(bytes > 0 ? bytes : 1);
    memory.blocks[memory.count++] = block;
    return block;
}

double* hostDoubles(int32_t n, StimulusMemory& memory)
{
    // A negative n counts as 0; cast to size_t as it stands, it would become an enormous size.
    return static_cast<double*>(noted(memory, static_cast<size_t>(n > 0 ? n : 0) * sizeof(double)));
}

// The samples of U: Npop x Nt, every one finite.
StimulusTable samplesOf(const OptionArgument& in, const SimConfig& config)
{
    const Argument& a = *in.value;
    // Negative dimensions become 0 before the cast to unsigned, so they cannot match a huge array
    // size.
    const uint64_t columns = config.Nt > 0 ? static_cast<uint64_t>(config.Nt) : 0;
    const uint64_t rows = config.Npop > 0 ? static_cast<uint64_t>(config.Npop) : 0;
    if (a.ndims > 2 || a.rows != rows || a.cols != columns)
        failCall(kPlugin, Reason::badInputSize,
                 "option Input (input %d) must be Npop x Nt = %" PRIu64 " x %" PRIu64 "; it is %" PRIu64
                 " x %" PRIu64,
                 in.position, rows, columns, a.rows, a.cols);
    const double* u = doublesOf(a);
    // Elements run down the columns, so k splits into a population counted from 0 and a step
    // counted from 1. With 3 rows, k = 7 is population 1 (7 % 3) in step 3 (7 / 3 + 1). The
    // division is reached only when there are elements, hence when rows is not 0.
    for (uint64_t k = 0; k < a.elements; ++k)
        if (!std::isfinite(u[k]))
            failCall(kPlugin, Reason::badInputValue,
                     "option Input (input %d): the input of population %" PRIu64 " in step %" PRIu64
                     " is %g; every entry must be finite",
                     in.position, k % rows, k / rows + 1, u[k]);
    StimulusTable s;
    s.kind = StimulusKind::samples;
    // The table points into the caller's matrix and copies nothing, so the argument must outlive
    // the run. An empty matrix gives a null pointer, yet the kind remains samples.
    s.samples = a.elements > 0 ? u : nullptr;
    return s;
}

// The comparison is exact and minds the case, unlike that of option names in spellsOption. The
// result indexes kWaveFieldTable and the arrays parallel to it; -1 means no such field.
int waveFieldNamed(const char* name)
{
    for (int f = 0; f < kWaveFields; ++f)
        if (std::strcmp(name, kWaveFieldTable[f].name) == 0)
            return f;
    return -1;
}

[[noreturn]] void refuseUnknownField(const OptionArgument& in, const char* name)
{
    // The names and separators take 119 characters. snprintf returns the length it wanted to
    // write, so the total must stay below the buffer's size or the subtraction in the loop would
    // wrap round.
    char names[256];
    int used = 0;
    for (int f = 0; f < kWaveFields; ++f)
        used += std::snprintf(names + used, sizeof names - static_cast<size_t>(used), "%s%s", f > 0 ? ", " : "",
                              kWaveFieldTable[f].name);
    failCall(kPlugin, Reason::badInputOption, "option Input (input %d): unknown field '%s'; the fields are %s",
             in.position, name, names);
}

// Field f's values, one per population, checked: in place when it holds
// Npop of them, else its one value spread into host memory.
const double* waveValues(const OptionArgument& in, const Argument& a, int f, int32_t Npop, StimulusMemory& memory)
{
    const WaveField& field = kWaveFieldTable[f];
    if (!isRealFullDouble(a))
        failCall(kPlugin, Reason::badInputOption,
                 "option Input (input %d): field %s must be a real double array; it is %s", in.position, field.name,
                 describeClass(a));
    const uint64_t n = a.elements;
    // A count of 1 is always accepted. When Npop is also 1 the two cases coincide, and the values
    // are used in place below.
    if (n != 1 && n != static_cast<uint64_t>(Npop))
        failCall(kPlugin, Reason::badInputSize,
                 "option Input (input %d): field %s must hold 1 or Npop = %d values; it holds %" PRIu64, in.position,
                 field.name, Npop, n);
    const double* v = doublesOf(a);
    // Each value is checked before the choice between using them in place and spreading, so both
    // results obey the field's rule.
    for (uint64_t k = 0; k < n; ++k)
        if (!obeys(v[k], field.rule))
            failCall(kPlugin, Reason::badInputValue,
                     "option Input (input %d): field %s, value %" PRIu64 ", is %g; it must be %s", in.position,
                     field.name, k + 1, v[k], kRuleText[static_cast<int>(field.rule)]);
    // This pointer leads into the call's argument, whereas the spread table below belongs to the
    // StimulusMemory. The caller need not tell them apart, since only recorded blocks are
    // released.
    if (n == static_cast<uint64_t>(Npop))
        return v;
    double* spread = hostDoubles(Npop, memory);
    for (int32_t p = 0; p < Npop; ++p)
        spread[p] = v[0];
    return spread;
}

// The field that holds a kind's amplitude.
const char* amplitudeOf(WaveKind kind)
{
    // Each kind has one amplitude row in the table, so the search succeeds for SINE, STEP and
    // PULSE. A new kind needs such a row as well, or kindsGiven could never mark it present.
    for (const WaveField& field : kWaveFieldTable)
        if (field.kind == kind && field.isAmplitude)
            return field.name;
    return "";
}

// Which kinds are there: those whose amplitude is given.
void kindsGiven(const bool given[kWaveFields], bool present[KIND_COUNT])
{
    // waveformsOf passes the array uninitialised, so it is cleared here. An amplitude counts by
    // being given, whatever its value: a sine_amp of 0 still makes the sine present and sine_freq
    // required.
    for (int k = 0; k < KIND_COUNT; ++k)
        present[k] = false;
    for (int f = 0; f < kWaveFields; ++f)
        if (kWaveFieldTable[f].isAmplitude && given[f])
            present[kWaveFieldTable[f].kind] = true;
}

// Every kind that is there has its required fields, and no field of an
// absent kind is given.
void requireWholeKinds(const OptionArgument& in, const bool given[kWaveFields], const bool present[KIND_COUNT])
{
    // Fields are tried in table order, which decides the refusal when several apply. For example,
    // step_on alone is refused because it needs step_amp, and sine_amp alone because it needs
    // sine_freq.
    for (int f = 0; f < kWaveFields; ++f) {
        const WaveField& field = kWaveFieldTable[f];
        const char* amplitude = amplitudeOf(field.kind);
        if (given[f] && !present[field.kind])
            failCall(kPlugin, Reason::badInputOption, "option Input (input %d): field %s needs %s", in.position,
                     field.name, amplitude);
        if (!given[f] && present[field.kind] && field.required)
            failCall(kPlugin, Reason::badInputOption, "option Input (input %d): %s needs %s", in.position, amplitude,
                     field.name);
    }
}

StimulusTable waveformsOf(const OptionArgument& in, const SimConfig& config, StimulusMemory& memory)
{
    const Argument& a = *in.value;
    if (a.elements != 1)
        failCall(kPlugin, Reason::badInputOption,
                 "option Input (input %d) must be a struct of one element; it has %" PRIu64, in.position,
                 a.elements);
    bool given[kWaveFields] = {};
    // Parallel to given and to kWaveFieldTable; an entry stays null until its field is read or its
    // default is filled in.
    const double* values[kWaveFields] = {};
    for (int k = 0; k < a.fieldCount; ++k) {
        const int f = waveFieldNamed(a.fieldNames[k]);
        if (f < 0)
            refuseUnknownField(in, a.fieldNames[k]);
        given[f] = true;
        values[f] = waveValues(in, a.fieldValues[k], f, config.Npop, memory);
    }
    // Presence can be settled only after the whole struct is read, because fields may come in any
    // order and an amplitude may follow the fields that depend on it.
    bool present[KIND_COUNT];
    kindsGiven(given, present);
    requireWholeKinds(in, given, present);
    StimulusTable s;
    bool any = false;
    // Fields of an absent kind are skipped, so their members keep what StimulusTable starts with
    // and no default table is allocated for them.
    for (int f = 0; f < kWaveFields; ++f) {
        const WaveField& field = kWaveFieldTable[f];
        if (!present[field.kind])
            continue;
        any = true;
        // Only optional fields get here, since requireWholeKinds has refused a present kind
        // lacking a required one. A field takes either a spread or a default table, not both,
        // which keeps the waveforms within 11 blocks.
        if (!given[f]) {
            double* fallback = hostDoubles(config.Npop, memory);
            for (int32_t p = 0; p < config.Npop; ++p)
                fallback[p] = field.fallback;
            values[f] = fallback;
        }
        // The row's member pointer picks the table to set, so a new field needs no further case
        // here.
        s.waveforms.*field.member = values[f];
    }
    // No kind at all adds nothing to any step: the run without input.
    s.kind = any ? StimulusKind::waveforms : StimulusKind::none;
    return s;
}

// ---- 'Record' ---------------------------------------------------------------

bool isNumericOrLogical(const Argument& a)
{
    return isNumericClass(a.kind) || a.kind == ArgumentClass::logical;
}

[[noreturn]] void refuseRecord(const OptionArgument& in, const char* what)
{
    // The reason badOption joined with the name Record makes the identifier badRecord; the id and
    // every refusals have reasons of their own.
    failOptionCall(kPlugin, Reason::badOption, "Record",
                   "option Record (input %d) must be a vector of neuron ids, or a struct with fields neurons, "
                   "every and currents; %s",
                   in.position, what);
}

// The ids, checked, into host memory as int32.
void readNeurons(const OptionArgument& in, const Argument& a, const SimConfig& config, TraceRequest& r,
                 StimulusMemory& memory)
{
    // A row, a column or an empty array passes; only a true matrix is refused. Logical values are
    // accepted as the ids 0 and 1, not as a mask over the neurons.
    if (!isNumericOrLogical(a) || a.complex || a.sparse || (a.rows > 1 && a.cols > 1) || a.ndims > 2) {
        char what[96];
        std::snprintf(what, sizeof what, "its neurons are %s of %" PRIu64 " x %" PRIu64, describeClass(a), a.rows,
                      a.cols);
        refuseRecord(in, what);
    }
    // Must come before the narrowing to int32, which could otherwise give a wrong or negative
    // count.
    if (a.elements > static_cast<uint64_t>(INT32_MAX))
        refuseRecord(in, "it names more than 2^31-1 neurons");
    r.count = static_cast<int32_t>(a.elements);
    // The ids are copied because they may come in any numeric class, while the request holds
    // int32.
    int32_t* ids = static_cast<int32_t*>(noted(memory, static_cast<size_t>(r.count) * sizeof(int32_t)));
    for (int32_t k = 0; k < r.count; ++k) {
        const double id = elementAsDouble(a, static_cast<uint64_t>(k));
        // Written as a negated range so that NaN, which fails each comparison, is refused too.
        // With Ntot = 100, 99 passes while 100, -1 and 2.5 do not. Repeated ids are not refused;
        // each keeps its own place in the list.
        if (!(id >= 0.0 && id < static_cast<double>(config.Ntot) && std::floor(id) == id))
            failCall(kPlugin, Reason::badRecordNeuron,
                     "option Record (input %d): neuron %d of the list is %.17g; ids are whole numbers in 0 .. "
                     "Ntot-1 = %d",
                     in.position, k + 1, id, config.Ntot - 1);
        ids[k] = static_cast<int32_t>(id);
    }
    r.neurons = ids;
}

int32_t readEvery(const OptionArgument& in, const Argument& a)
{
    const bool scalar = isNumericClass(a.kind) && !a.complex && !a.sparse && a.elements == 1;
    // NaN stands for anything but a real numeric scalar and fails the test below, so one condition
    // covers both a wrong kind and a wrong value. A logical is not numeric here, so true is
    // refused rather than read as 1.
    const double every = scalar ? elementAsDouble(a, 0) : std::numeric_limits<double>::quiet_NaN();
    if (!(every >= 1.0 && every <= 2147483647.0 && std::floor(every) == every))
        failCall(kPlugin, Reason::badRecordEvery,
                 "option Record (input %d): every must be a whole number of steps in 1 .. 2147483647; it is %s",
                 in.position, scalar ? "out of range" : describeClass(a));
    return static_cast<int32_t>(every);
}

bool readCurrents(const OptionArgument& in, const Argument& a)
{
    const bool scalar = isNumericOrLogical(a) && !a.complex && !a.sparse && a.elements == 1;
    // The -1 marks a value that is no plain scalar and leads to the same refusal as 2 or NaN.
    const double v = scalar ? elementAsDouble(a, 0) : -1.0;
    if (v != 0.0 && v != 1.0)
        refuseRecord(in, "its currents must be true or false");
    return v == 1.0;
}

}  // namespace

// The count is left as it was, so this may be called just once for a record, after the last use of
// the stimulus tables and of the ids, which both point into these blocks.
void giveBackStimulusMemory(const StimulusMemory& memory)
{
    for (int k = 0; k < memory.count; ++k)
        hostRelease(memory.blocks[k]);
}

StimulusTable readInputOption(const OptionArgument& in, const SimConfig& config, StimulusMemory& memory)
{
    if (in.value == nullptr)
        return StimulusTable{};
    const Argument& a = *in.value;
    // The class of the value chooses the form: a real full double array is read as samples, a
    // struct as waveforms. Neither samplesOf nor waveformsOf tests the class again.
    if (isRealFullDouble(a))
        return samplesOf(in, config);
    if (a.kind == ArgumentClass::structure)
        return waveformsOf(in, config, memory);
    failCall(kPlugin, Reason::badInputOption,
             "option Input (input %d) must be a real double matrix of Npop x Nt or a struct of waveforms; it is %s",
             in.position, describeClass(a));
}

TraceRequest readRecordOption(const OptionArgument& in, const SimConfig& config, StimulusMemory& memory)
{
    TraceRequest r;
    if (in.value == nullptr)
        return r;
    const Argument& a = *in.value;
    // A nonzero every is what marks traces as asked for, so it is set even if the list of ids
    // turns out empty.
    r.every = 1;
    if (a.kind != ArgumentClass::structure) {
        readNeurons(in, a, config, r, memory);
    } else {
        if (a.elements != 1)
            refuseRecord(in, "its struct has more than one element");
        bool hasNeurons = false;
        for (int k = 0; k < a.fieldCount; ++k) {
            const char* name = a.fieldNames[k];
            if (std::strcmp(name, "neurons") == 0) {
                // A second list would also take a second block, while the capacity of
                // StimulusMemory counts on one for the ids.
                if (hasNeurons)
                    refuseRecord(in, "it names neurons twice");
                readNeurons(in, a.fieldValues[k], config, r, memory);
                hasNeurons = true;
            } else if (std::strcmp(name, "every") == 0) {
                r.every = readEvery(in, a.fieldValues[k]);
            } else if (std::strcmp(name, "currents") == 0) {
                r.currents = readCurrents(in, a.fieldValues[k]);
            } else {
                char what[96];
                std::snprintf(what, sizeof what, "it has a field '%.40s'", name);
                refuseRecord(in, what);
            }
        }
        if (!hasNeurons)
            refuseRecord(in, "its struct has no field neurons");
    }
    // Computed last, since the field every may come after neurons in the struct.
    r.samples = traceSamples(config.Nt, r.every);
    return r;
}

void addStimulusMemory(MemoryPlan& plan, const StimulusTable& stimulus, const TraceRequest& traces,
                       const SimConfig& config)
{
    // Samples are counted like waveforms although samplesOf allocates nothing, so the plan is an
    // upper bound. With Npop = 3 it adds 12 x 3 = 36 doubles.
    if (stimulus.kind != StimulusKind::none) {
        // muStep and at most one spread or default table per waveform field.
        const uint64_t tables = 1 + kWaveFields;
        addMemory(plan, tables * static_cast<uint64_t>(config.Npop), sizeof(double),
                  "the input's tables of Npop = %d populations", config.Npop);
    }
    if (traces.every == 0)
        return;
    // The factors are widened to 64 bits before multiplying, as the product can exceed int32. For
    // 2 neurons, 100 samples and currents, a copy holds 2 x 100 x 3 = 600 values, 100 times and 2
    // ids: 702 entries. The int32 ids are counted as doubles, which errs on the high side.
    const uint64_t copies = static_cast<uint64_t>(hostOutputCopies());
    const uint64_t samples = static_cast<uint64_t>(traces.samples);
    const uint64_t values = static_cast<uint64_t>(traces.count) * samples * (traces.currents ? 3 : 1);
    addMemory(plan, (values + samples + static_cast<uint64_t>(traces.count)) * copies, sizeof(double),
              "the traces of %d neurons at %d samples", traces.count, traces.samples);
}

// The record borrows the request's ids, which lie in StimulusMemory, so it must not be used after
// those blocks are given back. Without currents, Ie and Ii are ignored and the record keeps its
// defaults for them.
TraceRecord traceRecordOf(const TraceRequest& request, double* times, double* V, double* Ie, double* Ii)
{
    TraceRecord r;
    if (request.every == 0)
        return r;
    r.neurons = request.neurons;
    r.count = request.count;
    r.every = request.every;
    r.samples = request.samples;
    r.times = times;
    r.V = V;
    if (request.currents) {
        r.Ie = Ie;
        r.Ii = Ii;
    }
    return r;
}
