#!/usr/bin/env python3
"""Single-edit mutants of the cores and the simulator gateway, applied one at a
time; for each, the C++ test programs are rebuilt and run, and the tests that
fail are listed. A mutant that no test catches is a hole in the tests.

Edits that cannot change a result are left out: scaling by 2 or -2 is exact
wherever it is moved to, the stationary flux is exactly 1 or 0 so regrouping
its products changes nothing, and the spectrum's reset problem is zero at and
above the reset point, so the order of the terms added there does not matter.
Nor is the spectrum's NaN for an overflowing density mutated to hold without
a rescale too: the unscaled sweep gives NaN there by itself. Nor is the
settling after every block dropped: a block that overflows is then run again
a step at a time, settled before each step, and every power of two is exact,
so only the time changes.

Each mutant's text must appear exactly once in its file (or in the function
its scope names); one that does not (the code has moved on) or that does not
build is reported as such and not counted as caught. The exit status is
non-zero when any mutant survives, is not found or does not build, and when
the tests fail without any mutant.

Not part of the test command. Run from the repository root:
    python3 tests/mutation/mutants.py [build-dir] [sanitizer-build-dir] [filter] [octave-build-dir]
Defaults: build-mutation and build-mutation-sanitize (configured on first
use, without Octave) and build-mutation-octave (with Octave); the filter, a
regular expression, runs only the mutants whose description it matches. Mutants marked 'sanitize'
change only what is undefined behaviour (bare casts) and run in the sanitizer
build, where such a cast ends the test. Mutants marked 'octave' change what
the plug-ins do in the host (the gateways' options and warnings) and run in
the Octave build, against the C++ tests and the Octave tests both. The
working tree is restored after every mutant.
"""
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# (file, text as it is, text of the mutant, what the edit does[, build[, scope]])
# build: "sanitize" for the sanitizer build, "octave" for the build with the
# Octave plug-ins and their tests, "" for the plain one. scope: the
# start of the function whose body holds the text (up to the first line "}"
# after it), where the same text stands in more than one function.
MUTANTS = [
    ("threshold/grid.cpp", "((V - cell.E0) - D) * grid.invSigma2", "(V - (cell.E0 + D)) * grid.invSigma2",
     "drift: E0 and D summed first"),
    ("threshold/grid.cpp", "((V - cell.E0) - D) * grid.invSigma2",
     "(V - cell.E0) * grid.invSigma2 - D * grid.invSigma2", "drift: product distributed"),
    ("threshold/grid.cpp", "(V - cell.VT) / cell.DeltaT", "(V - cell.VT) * (1 / cell.DeltaT)",
     "drift: reciprocal of DeltaT"),
    ("threshold/grid.cpp", "std::exp(x) * cell.DeltaT", "std::exp(x + std::log(cell.DeltaT))",
     "drift: DeltaT inside the exponential"),
    ("threshold/grid.cpp", "(S * (E - 1.0)) / G + p * E", "S * ((E - 1.0) / G) + p * E",
     "density step: (E-1)/G formed on its own"),
    ("threshold/grid.cpp", "(S * (E - 1.0)) / G + p * E", "(S / G) * (E - 1.0) + p * E",
     "density step: S/G first"),
    ("threshold/grid.cpp", "(S * (E - 1.0)) / G + p * E", "(S * E - S) / G + p * E",
     "density step: S*(E-1) expanded"),
    ("threshold/grid.cpp", "1.0 / (cell.sigma * cell.sigma)", "(1.0 / cell.sigma) / cell.sigma",
     "grid: 1/sigma^2 as two divisions"),
    ("threshold/grid.cpp", "cell.dV / 100.0", "cell.dV * 0.01", "grid: reset window as a product"),
    ("threshold/grid.cpp", "(cell.vth - cell.vlb) / cell.dV", "cell.vth / cell.dV - cell.vlb / cell.dV",
     "grid: top from two quotients"),
    ("threshold/grid.cpp", "std::fabs(V - cell.vre) < grid.resetWindow",
     "std::fabs(V - cell.vre) <= grid.resetWindow", "reset test not strict"),
    ("threshold/grid.cpp", "        V = V - cell.dV;\n    }\n}",
     "        V = cell.vth - (grid.top - k + 1) * cell.dV;\n    }\n}", "grid voltages as products"),
    ("threshold/grid.cpp", "(flux[k] * first) * second", "(flux[k - 1] * first) * second",
     "stationary: flux read after the reset drop"),
    ("threshold/stationary.cpp", "double sum = density[0];\n    for (int32_t k = 1; k <= grid.top; ++k)",
     "double sum = density[grid.top];\n    for (int32_t k = grid.top - 1; k >= 0; --k)", "stationary: sum from the top"),
    ("threshold/stationary.cpp", "sweepStationary(cell, grid, cell.tau_m, grid.invSigma2,",
     "sweepStationary(cell, grid, cell.tau_m * grid.invSigma2, 1.0,", "stationary: source formed as the response's"),
    ("threshold/stationary.cpp", "1.0 / (cell.tauref + cell.dV * sum)",
     "(1.0 / cell.dV) / (cell.tauref / cell.dV + sum)", "stationary: normalisation regrouped"),
    ("threshold/linear_response.cpp", "((cell.dV * f) * 2.0) * kPi", "(cell.dV * (f * kPi)) * 2.0",
     "response: w in another order"),
    ("threshold/linear_response.cpp", "((2.0 * f) * kPi) * cell.tauref", "(2.0 * f) * (kPi * cell.tauref)",
     "response: x with pi*tauref first"),
    ("threshold/linear_response.cpp", "((2.0 * f) * kPi) * cell.tauref", "((2.0 * f) * cell.tauref) * kPi",
     "response: x with tauref before pi"),
    ("threshold/frequency_lanes_generic.h", '                    stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);\n                    if (isReset[k])\n                        reinjectLanes(r, cosx * rateFactor, sinx * rateFactor);\n',
     "                const Lanes early = (r.jRe - cosx * rateFactor) - w * r.pIm;\n"
     "                stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);\n"
     "                if (isReset[k])\n"
     "                    r.jRe = early, r.jIm = sinx * rateFactor + r.jIm;\n",
     "response: reinjection before the flux term (re)"),
    ("threshold/frequency_lanes_generic.h", '                    stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);\n                    if (isReset[k])\n                        reinjectLanes(r, cosx * rateFactor, sinx * rateFactor);\n',
     "                const Lanes early = (r.jIm + sinx * rateFactor) + w * r.pRe;\n"
     "                stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);\n"
     "                if (isReset[k])\n"
     "                    r.jRe = r.jRe - cosx * rateFactor, r.jIm = early;\n",
     "response: reinjection before the flux term (im)"),
    ("threshold/frequency_lanes_generic.h", '                    stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);\n                    if (isReset[k])\n                        reinjectLanes(r, cosx * rateFactor, sinx * rateFactor);\n',
     "                const Lanes pRe = r.pRe;\n"
     "                stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);\n"
     "                if (isReset[k])\n"
     "                    reinjectLanes(r, cosx * rateFactor, sinx * rateFactor);\n"
     "                r.pRe = densityLanes(pRe, r.jRe * fc, G, E, dV);\n",
     "response: rate flux read after reinjection"),
    ("threshold/frequency_lanes_generic.h", "((c.jRe * tau_m) - (stationaryTerm[k] * currentFactor)) * invSigma2",
     "(c.jRe * tau_m) * invSigma2 - (stationaryTerm[k] * currentFactor) * invSigma2",
     "response: current source distributed"),
    ("threshold/linear_response.cpp", "-((a.im * b.im) + (a.re * b.re)) / den",
     "-((a.im * b.im) / den + (a.re * b.re) / den)", "response: real part split"),
    ("threshold/linear_response.cpp", "((a.re * b.im) - (a.im * b.re)) / den",
     "(a.re * b.im) / den - (a.im * b.re) / den", "response: imaginary part split"),
    ("threshold/linear_response.cpp", "sweepStationary(cell, grid, sweep.fluxCoefficient, 1.0,",
     "sweepStationary(cell, grid, cell.tau_m, grid.invSigma2,", "response: stationary source formed as eif_rate's"),
    ("threshold/scaling.cpp", "        values[i] = std::ldexp(values[i], -shift);\n",
     "        values[i] = i % 2 ? values[i] : std::ldexp(values[i], -shift);\n",
     "rescale: imaginary parts left unscaled"),
    ("threshold/frequency_lanes_generic.h", "                    settleLanes(groups, count, kRescaleTo, again);\n", "",
     "rescale: a block that overflowed run again unscaled"),
    ("threshold/spike_train_spectrum.cpp", "((-(a.re * a.re + a.im * a.im)) - a.re * b.re) - a.im * b.im",
     "((-(a.re * a.re + a.im * a.im)) - a.im * b.im) - a.re * b.re", "spectrum: numerator subtractions swapped"),
    ("threshold/spike_train_spectrum.cpp", "((num / den) * 2.0 + 1.0) * r0", "(num / den) * (2.0 * r0) + r0",
     "spectrum: final product distributed"),
    ("threshold/spike_train_spectrum.cpp", "((f * cell.dV) * 2.0) * kPi", "(f * (cell.dV * kPi)) * 2.0",
     "spectrum: w in another order"),
    ("threshold/spike_train_spectrum.cpp", "((f * (-2.0)) * kPi) * cell.tauref",
     "((f * (-2.0)) * cell.tauref) * kPi", "spectrum: cosine phase in another order"),
    ("threshold/spike_train_spectrum.cpp", "((f + f) * kPi) * cell.tauref", "(f + f) * (kPi * cell.tauref)",
     "spectrum: sine phase in another order"),
    ("threshold/frequency_lanes_generic.h", '                    stepLanes(q, w, (q.jRe * tau_m) * invSigma2, (q.jIm * tau_m) * invSigma2, G, E, dV);\n                    if (isReset[k])\n                        reinjectLanes(q, cosx * factor, sinx * factor);\n',
     "                const Lanes pRe = q.pRe;\n" + '                stepLanes(q, w, (q.jRe * tau_m) * invSigma2, (q.jIm * tau_m) * invSigma2, G, E, dV);\n                    if (isReset[k])\n                        reinjectLanes(q, cosx * factor, sinx * factor);\n' +
     "                q.pRe = densityLanes(pRe, (q.jRe * tau_m) * invSigma2, G, E, dV);\n",
     "spectrum: reset flux read after reinjection"),
    ("threshold/frequency_lanes_generic.h", "stepLanes(t, w, (t.jRe * tau_m) * invSigma2,",
     "stepLanes(t, w, t.jRe * (tau_m * invSigma2),", "spectrum: threshold source regrouped"),
    # The membrane update of the batched step: vector_passes_generic.h is
    # built once per vector build, so one edit there mutates every build.
    ("network/vector_passes_generic.h", "b[j] = (V[j] - VT) / DeltaT;", "b[j] = (V[j] - VT) * (1.0 / DeltaT);",
     "step: reciprocal of DeltaT"),
    ("network/vector_passes_generic.h", "        s = s + Ie[j];\n        s = s + Ii[j];",
     "        s = s + Ii[j];\n        s = s + Ie[j];", "step: currents added in the other order"),
    ("network/vector_passes_generic.h", "        s = s * dt;\n        const double drift = s / tau_m;",
     "        const double drift = s * (dt / tau_m);", "step: dt/tau_m formed first"),
    ("network/vector_passes_generic.h", "((sigma * g[j]) * sqrtDt) / tau_m", "(sigma * (g[j] * sqrtDt)) / tau_m",
     "step: noise regrouped"),
    ("network/vector_passes_generic.h", "((drift + noise) + c) + v0", "(drift + (noise + c)) + v0", "step: sum regrouped"),
    ("network/vector_passes_generic.h", "I[j] = I[j] - (I[j] / tau) * dt;", "I[j] = I[j] - I[j] * (dt / tau);",
     "step: decay of Ie and Ii regrouped"),
    # The step on one thread and the same step on several: each has its own
    # copy of these.
    ("network/serial_step.h", "((gc * config.sigma_common) * step.sqrtDt) / step.populations.tau_m[0]",
     "(gc * (config.sigma_common * step.sqrtDt)) / step.populations.tau_m[0]", "step: common increment regrouped"),
    ("network/threaded_step.h", "((gc * config.sigma_common) * step.sqrtDt) / step.populations.tau_m[0]",
     "(gc * (config.sigma_common * step.sqrtDt)) / step.populations.tau_m[0]",
     "threaded step: common increment regrouped"),
    ("network/spike_pass.cpp", "target[post] + (synapses.wval[k] / tau)", "target[post] + synapses.wval[k] * (1.0 / tau)",
     "fan-out: reciprocal of taurise", "", "inline void fanOut("),
    ("network/ranged_fan_out.cpp", "target[post] + (synapses.wval[k] / tau)", "target[post] + synapses.wval[k] * (1.0 / tau)",
     "threaded step: fan-out with the reciprocal of taurise", "", "inline void fanOutWithin("),
    ("network/ranged_fan_out.cpp", "target[post] + (synapses.wval[k] / tau)", "target[post] + synapses.wval[k] * (1.0 / tau)",
     "threaded step: fan-out of a sorted list with the reciprocal of taurise", "", "inline void fanOutSortedWithin("),
    # Each thread's part of a list sorted by target: its split one off, the
    # search from the guess bracketing the wrong entries.
    ("network/ranged_fan_out.cpp", "return std::lower_bound(wpost + low, wpost + high, lo) - wpost;",
     "return std::lower_bound(wpost + low, wpost + high, lo + 1) - wpost;",
     "threaded fan-out: a range's part begun a target late"),
    ("network/ranged_fan_out.cpp", "return std::lower_bound(wpost + low, wpost + high, lo) - wpost;",
     "return std::lower_bound(wpost + low, wpost + high, lo - 1) - wpost;",
     "threaded fan-out: a range's part begun a target early"),
    ("network/ranged_fan_out.cpp", "if (post >= range.hi)", "if (post > range.hi)",
     "threaded fan-out: a range's part ended a target late"),
    ("network/ranged_fan_out.cpp", "    if (lo <= 0)\n        return first;", "    if (lo <= 1)\n        return first;",
     "threaded fan-out: a range from neuron 1 taken from the list's start"),
    ("network/ranged_fan_out.cpp", "low = below + 1;", "low = below + 2;",
     "threaded fan-out: the search up from the guess skips an entry"),
    ("network/ranged_fan_out.cpp", "high = atOrAbove;", "high = atOrAbove - 1;",
     "threaded fan-out: the search down from the guess stops an entry short"),
    ("network/ranged_fan_out.cpp", "if (synapses.wpost[k] < synapses.wpost[k - 1])",
     "if (synapses.wpost[k] < synapses.wpost[k - 1] - 1)", "threaded fan-out: a list one step down taken as sorted"),
    ("network/network_run.cpp", "(static_cast<double>(state.count[m]) * 1000.0) / d",
     "static_cast<double>(state.count[m]) * (1000.0 / d)", "rates: 1000/d first"),
    ("network/serial_step.h", "const double t = static_cast<double>(i) * config.dt;",
     "const double t = static_cast<double>(i - 1) * config.dt + config.dt;", "step: time as a sum"),
    ("network/threaded_step.h", "lists.t = static_cast<double>(i) * config.dt;",
     "lists.t = static_cast<double>(i - 1) * config.dt + config.dt;", "threaded step: time as a sum"),
    ("network/rng/randn.h", "(static_cast<double>(nextUniform(uniform)) / 2147483647.0) * 2 - 1.0",
     "(static_cast<double>(nextUniform(uniform)) * (1.0 / 2147483647.0)) * 2 - 1.0",
     "polar: reciprocal of the range"),
    ("network/rng/randn.h", "std::sqrt((std::log(W) * -2.0) / W)", "std::sqrt((std::log(W) * -2.0) * (1.0 / W))",
     "polar: reciprocal of W"),
    # The polar method as the batched step forms it, which gives nearly every
    # deviate of a run (randn above only the one-at-a-time requests).
    ("network/vector_passes_generic.h", "(static_cast<double>(words[2 * a]) / 2147483647.0) * 2 - 1.0",
     "(static_cast<double>(words[2 * a]) * (1.0 / 2147483647.0)) * 2 - 1.0",
     "batched polar: reciprocal of the range (U1)"),
    ("network/vector_passes_generic.h", "(static_cast<double>(words[2 * a + 1]) / 2147483647.0) * 2 - 1.0",
     "(static_cast<double>(words[2 * a + 1]) * (1.0 / 2147483647.0)) * 2 - 1.0",
     "batched polar: reciprocal of the range (U2)"),
    ("network/vector_passes_generic.h", "mult[q] = (logW[q] * -2.0) / W[q];", "mult[q] = (logW[q] * -2.0) * (1.0 / W[q]);",
     "batched polar: reciprocal of W"),
    # Who is free in a step: the plain loop, the AVX2 and AVX-512 builds' own,
    # and the tail those two share.
    ("network/vector_passes_generic.h", "isFree[j] = (t > lastSpike[j] + tauref) ? 1 : 0;",
     "isFree[j] = (t >= lastSpike[j] + tauref) ? 1 : 0;", "step: refractory test not strict", "",
     "inline int32_t listFreeNeurons("),
    ("network/vector_passes_generic.h", "isFree[j] = (t > lastSpike[j] + tauref) ? 1 : 0;",
     "isFree[j] = (t >= lastSpike[j] + tauref) ? 1 : 0;", "step: refractory test not strict (tail)", "",
     "inline int32_t listFreeFrom("),
    ("network/vector_passes_avx2.cpp", "_mm256_cmp_pd(now, until, _CMP_GT_OQ)", "_mm256_cmp_pd(now, until, _CMP_GE_OQ)",
     "step: refractory test not strict (AVX2)"),
    ("network/vector_passes_avx512.cpp", "_mm512_cmp_pd_mask(now, until, _CMP_GT_OQ)",
     "_mm512_cmp_pd_mask(now, until, _CMP_GE_OQ)", "step: refractory test not strict (AVX-512)"),
    # Whom the spike pass visits: a delivery due is forgotten.
    ("network/vector_passes_generic.h", "(V[j0 + b] > vth) | (flagsNow[j0 + b] != 0)", "(V[j0 + b] > vth)",
     "spike pass: deliveries left out of the candidates", "", "inline bool spikeCandidates("),
    ("network/vector_passes_avx2.cpp", "above | (~none & 0xF)", "above", "spike pass: deliveries left out (AVX2)"),
    ("network/vector_passes_avx512.cpp", "above | due", "above", "spike pass: deliveries left out (AVX-512)"),
    # rand()'s words made inline, and by jumps on several threads.
    ("network/vector_passes_generic.h", "h[k] = h[k - 31] + h[k - 3];", "h[k] = h[k - 31] + h[k - 4];",
     "words: recurrence of the plain build", "", "inline void extendAdditiveFeedback("),
    ("network/vector_passes_avx512.cpp", "wordsFrom<48 - 46>(old, older)", "wordsFrom<48 - 45>(old, older)",
     "words: a term of the folded recurrence (AVX-512)"),
    ("network/rng/feedback_jump.cpp", "        p[m - 3] += p[m];", "        p[m - 4] += p[m];",
     "words: jump polynomial reduced wrongly"),
    ("network/threaded_deviates.cpp", "jumpPolynomial(feedbackJump(), b, c);", "jumpPolynomial(feedbackJump(), b + 1, c);",
     "threaded step: a thread's words jumped too far"),
    # Threads that share a step's items: an item done twice.
    ("common/worker_pool.h", "while (static_cast<int32_t>(phase - last) > 0) {", "while (last != phase) {",
     "threads: a late claim undoes a claim of the new phase"),
    ("network/spike_pass.cpp", "static_cast<int32_t>((static_cast<int64_t>(slot) + delay) % L)",
     "(slot + delay) % L", "due slot in 32 bits", "sanitize"),
    ("network/network_run.h", "static_cast<double>(truncateToInt32(config.Tburn))",
     "static_cast<double>(static_cast<int32_t>(config.Tburn))", "burn-in cut: bare cast", "sanitize"),
    ("network/network_run.cpp", "wrapSub32(truncateToInt32(config.T), truncateToInt32(config.Tburn))",
     "wrapSub32(truncateToInt32(config.T), static_cast<int32_t>(config.Tburn))", "rate window: bare cast of Tburn",
     "sanitize"),
    # The spike pass as the step runs it: a neuron visited for its delivery
    # that sits exactly at its threshold.
    ("network/spike_pass.cpp", "state.V[m] > populations.vth[p]", "state.V[m] >= populations.vth[p]",
     "spike pass: threshold test not strict"),
    # W = 1 rejected by the batched polar method: the plain loop and the tail
    # the vector builds share, and each vector build's packing.
    ("network/vector_passes_generic.h", "const bool rejected = (in.W[a] >= 1.0) | (in.W[a] == 0.0);",
     "const bool rejected = (in.W[a] > 1.0) | (in.W[a] == 0.0);", "batched polar: W = 1 accepted"),
    ("network/vector_passes_avx2.cpp", "_mm256_cmp_pd(w, one, _CMP_NGE_UQ)", "_mm256_cmp_pd(w, one, _CMP_NGT_UQ)",
     "batched polar: W = 1 accepted (AVX2)"),
    ("network/vector_passes_avx512.cpp", "_mm512_cmp_pd_mask(w, one, _CMP_NGE_UQ)",
     "_mm512_cmp_pd_mask(w, one, _CMP_NGT_UQ)", "batched polar: W = 1 accepted (AVX-512)"),
    ("network/threaded_step.cpp",
     "            updateFreeNeurons(state, l0, n, freeNeurons, deviates, k, s);\n        }\n"
     "        spikeWorkIn(step, l0, n, p, maskOf(lists, r));\n",
     "            updateFreeNeurons(state, l0, n, freeNeurons, deviates, k, s);\n"
     "            spikeWorkIn(step, l0, n, p, maskOf(lists, r));\n        }\n",
     "threaded step: a run with no free neuron keeps the last step's candidates",
     "octave"),
    ("network/contract.cpp", "        if (first >= end)\n            continue;", "        if (first > end)\n            continue;",
     "contract: a neuron with only its padding entry checked"),
    ("network/contract.cpp", "if (first < 0 || end > entries) {", "if (first < 0 || end >= entries) {",
     "contract: the last entry of the table refused"),
    # The gateways' options: the order of the checks, the spelling of a
    # name, the value of each kind.
    ("gateway/network_gateway.cpp", "    takeInputs(kPlugin, kInputs, IN_COUNT, given, args, taken);\n",
     "    readNetworkOptions(given, args, IN_COUNT);\n    takeInputs(kPlugin, kInputs, IN_COUNT, given, args, taken);\n",
     "options: eif_network's read before its inputs"),
    ("gateway/threshold_gateway.cpp", "    takeInputs(call.plugin, specs, inputs, given, args, taken);\n",
     "    readOptions(call.plugin, given, args, inputs, kAnalysisOptions, OPT_ANALYSIS_COUNT);\n"
     "    takeInputs(call.plugin, specs, inputs, given, args, taken);\n",
     "options: the analyses' read before their inputs"),
    ("gateway/options.cpp", "    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;", "    return c;",
     "options: names only in the case of the table", "octave"),
    ("gateway/options.cpp", "    return *a == *b;", "    return *b == '\\0';",
     "options: a name that goes on past an option's taken", "octave"),
    ("gateway/options.cpp", "    return *a == *b;", "    return *a == '\\0';",
     "options: a name that stops short of an option's taken", "octave"),
    ("gateway/options.cpp", "if (position + 1 >= given)", "if (position + 1 > given)",
     "options: a last name without a value read past the end", "octave"),
    ("gateway/options.cpp", "v >= optionSpec.lowest && v <= optionSpec.highest",
     "v > optionSpec.lowest && v <= optionSpec.highest", "options: the lowest value refused", "octave"),
    ("gateway/options.cpp", "v >= optionSpec.lowest && v <= optionSpec.highest",
     "v >= optionSpec.lowest && v < optionSpec.highest", "options: the highest value refused", "octave"),
    ("gateway/options.cpp", "(v == 0.0 || v == 1.0)", "(v == 1.0)", "options: a flag of 0 refused", "octave"),
    # The gateways' warnings.
    ("gateway/network_gateway.cpp", "    if (result.capacityReached)\n", "    if (!result.capacityReached)\n",
     "warnings: the full record's the wrong way round"),
    ("gateway/call_checks.cpp", 'found.count == 1 ? "this input" : "these inputs"',
     'found.count == 0 ? "this input" : "these inputs"', "warnings: one finding worded as several", "octave"),
    ("gateway/call_checks.cpp", 's.more == 1 ? "entry" : "entries"', 's.more == 0 ? "entry" : "entries"',
     "warnings: one more entry worded as several", "octave"),
    ("gateway/call_checks.cpp", "    if (s.more > 0)\n", "    if (s.more > 1)\n",
     "warnings: one more entry left unsaid", "octave"),
    ("gateway/call_checks.cpp", "found.items[order[j - 1]].field > found.items[i].field",
     "found.items[order[j - 1]].field >= found.items[i].field",
     "warnings: findings about one input out of the order of its elements", "octave"),
    ("common/suspect.h", "            noted.more = noted.more + 1;", "            noted.more = 1;",
     "warnings: further entries of one finding counted once", "octave"),
    ("network/suspect_inputs.cpp", "return x > -2147483649.0 && x < 2147483648.0;",
     "return x >= -2147483648.0 && x < 2147483648.0;", "warnings: the lowest time of 32 bits called beyond them",
     "octave"),
    ("network/suspect_inputs.cpp", "return x > -2147483649.0 && x < 2147483648.0;",
     "return x > -2147483649.0 && x <= 2147483648.0;", "warnings: 2^31 taken as a time of 32 bits", "octave"),
    # The rescaling's bookkeeping: the exponents a sweep keeps, how the final
    # formulas take them, and which fluxes are brought down before them.
    ("threshold/scaling.cpp", "    *exponent += shift;", "    *exponent -= shift;", "rescale: exponent kept with the wrong sign"),
    ("threshold/scaling.cpp", "*factor = scaleByPowerOfTwo(1.0, -*exponent);", "*factor = scaleByPowerOfTwo(1.0, *exponent);",
     "rescale: sources scaled by 2^exponent"),
    ("threshold/scaling.cpp", "        *aShift = *bShift = normalisingShift(largestPart(a, b));\n",
     "        *aShift = normalisingShift(largerMagnitude(a, 0.0));\n"
     "        *bShift = normalisingShift(largerMagnitude(b, 0.0));\n",
     "rescale: the spectrum's two fluxes brought down apart"),
    ("threshold/scaling.cpp", "const int64_t bound = 4000;", "const int64_t bound = 1000;",
     "rescale: powers of two clamped at 2^1000"),
    ("threshold/frequency_lanes_generic.h", "out->bExponent[i] = bGroup.exponent[l];",
     "out->bExponent[i] = aGroup.exponent[l];", "rescale: the rate problem's exponent taken from the current's"),
    ("threshold/linear_response.cpp", "(aExponent + aShift) - (bExponent + bShift)",
     "(aExponent + aShift) - (bExponent - bShift)", "response: a shift put back with the wrong sign"),
    ("threshold/linear_response.cpp", "bExponent == 0 && aExponent == 0 && largestPart(a, b) < kNormalisedLimit",
     "bExponent == 0 && aExponent == 0", "response: fluxes past 2^500 never rescaled fed to the formula unscaled"),
    ("threshold/linear_response.cpp", "if (sourceOverflowed && (bExponent != 0 || aExponent != 0)) {",
     "if (sourceOverflowed && bExponent != 0) {", "response: an overflowing source in a rescaled current problem"),
    ("threshold/spike_train_spectrum.cpp", "if (exponent != 0 || !(largestPart(a, b) < kNormalisedLimit)) {",
     "if (exponent != 0) {", "spectrum: fluxes past 2^500 never rescaled fed to the formula unscaled"),
]

# The count refusal of each population input, one mutant per input: the
# contract's element-count check skips that array.
POPULATION_INPUTS = ["taurise", "tau_m", "EL", "vth", "vre", "tauref", "mu_vec", "sigma_vec", "DeltaT", "VT",
                     "tauDelay"]

TESTS = ["tests/threshold/test_threshold_core", "tests/golden/test_threshold_golden",
         "tests/golden/test_golden_eif_rate", "tests/golden/test_golden_eif_response",
         "tests/golden/test_golden_eif_spectrum", "tests/golden/test_network_golden",
         "tests/network/test_network", "tests/network/test_gaussian_source", "tests/mex/test_eif_network",
         "tests/mex/test_eif_rate", "tests/mex/test_eif_response", "tests/mex/test_eif_spectrum",
         "tests/mex/test_options", "tests/mex/test_call_checks", "tests/mex/test_host",
         "tests/mex/test_input_tables"]


def population_mutants():
    check = "        if (extentOf(extents, array) < Npop)"
    return [("network/contract.cpp", check,
             "        if (array != NetworkArray::" + name + " && extentOf(extents, array) < Npop)",
             "count refusal of " + name + " dropped") for name in POPULATION_INPUTS]


def configure(build, sanitize, octave=False):
    if not (build / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DEIF_OCTAVE=" + ("ON" if octave else "OFF"),
                        "-DEIF_SANITIZE=" + ("ON" if sanitize else "OFF")], check=True, stdout=subprocess.DEVNULL)


# The Octave tests of a build with the plug-ins: the cases that failed
# ("octave <file>: <case>"), or None when the plug-ins do not build.
def run_octave_tests(build):
    made = subprocess.run(["cmake", "--build", str(build), "-j6", "--target", "octave_plugins", "eif_input_tables"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if made.returncode != 0:
        return None
    run = subprocess.run(["ctest", "--test-dir", str(build), "-R", r"^octave\.", "-j", str(os.cpu_count() or 2),
                          "--output-on-failure"], capture_output=True, text=True)
    failed = [f"octave {m.group(1)}" for m in re.finditer(r"^FAIL (\S+: \S+)", run.stdout, re.MULTILINE)]
    tests = re.findall(r"^\s*\d+ - (octave\.\S+) \(", run.stdout, re.MULTILINE)
    listed = {f.split()[1].rstrip(":") for f in failed}
    failed += [t for t in tests if t.split(".", 1)[1] not in listed]
    return sorted(set(failed))


# What a build of the mutated sources gives: the tests that failed, or None
# when the mutant does not build (a stale mutant, not a caught one).
def build_and_run(build):
    targets = [Path(t).name for t in TESTS]
    made = subprocess.run(["cmake", "--build", str(build), "-j6", "--target"] + targets,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if made.returncode != 0:
        return None
    failed = []
    for test in TESTS:
        try:
            run = subprocess.run([str(build / test), "--gtest_brief=1"], capture_output=True, text=True,
                                 timeout=300)
        except subprocess.TimeoutExpired:
            failed.append(Path(test).name + " (timed out)")
            continue
        if run.returncode != 0:
            names = [line.split()[3].rstrip(",") for line in run.stdout.splitlines()
                     if line.startswith("[  FAILED  ]") and "." in line.split()[3]]
            failed += names or [Path(test).name + " (crashed)"]
    return sorted(set(failed))


def scope_of(source, mutant):
    """Where in the file the mutant's text must stand: the whole file, or the
    body of the function its scope names (None when that is not there once)."""
    scope = mutant[5] if len(mutant) > 5 else ""
    if not scope:
        return 0, len(source)
    if source.count(scope) != 1:
        return None
    start = source.index(scope)
    end = source.find("\n}\n", start)
    return start, (end if end >= 0 else len(source))


def find(source, mutant):
    """Where the mutant's text stands, or a message saying why it cannot be
    applied: it must appear exactly once where it is looked for."""
    where = scope_of(source, mutant)
    if where is None:
        return f"function '{mutant[5]}' not found once"
    found = source.count(mutant[1], *where)
    if found != 1:
        return ("text not found" if found == 0 else f"text found {found} times") + (
            f" in '{mutant[5]}'" if len(mutant) > 5 and mutant[5] else "")
    return source.index(mutant[1], *where)


def build_of(mutant):
    return mutant[4] if len(mutant) > 4 else ""


# The C++ tests, and in the Octave build the Octave tests too.
def run_all(build, octave):
    failed = build_and_run(build)
    if failed is None or not octave:
        return failed
    in_octave = run_octave_tests(build)
    return None if in_octave is None else failed + in_octave


def check_unmutated(builds):
    """The tests must pass on the sources as they are: else every mutant would
    look caught."""
    for build, octave in builds:
        failed = run_all(build, octave)
        if failed is None:
            sys.exit(f"the unmutated sources do not build in {build}")
        if failed:
            sys.exit(f"the tests fail without any mutant in {build}: {', '.join(failed)}")


def main():
    only = re.compile(sys.argv[3] if len(sys.argv) > 3 else "")  # run only mutants whose description matches
    build = ROOT / (sys.argv[1] if len(sys.argv) > 1 else "build-mutation")
    sanitized = ROOT / (sys.argv[2] if len(sys.argv) > 2 else "build-mutation-sanitize")
    with_octave = ROOT / (sys.argv[4] if len(sys.argv) > 4 else "build-mutation-octave")
    builds = {"": build, "sanitize": sanitized, "octave": with_octave}
    chosen = [(number, mutant) for number, mutant in enumerate(MUTANTS + population_mutants(), 1)
              if only.search(mutant[3])]
    used = sorted({build_of(mutant) for _, mutant in chosen})
    for kind in used:
        configure(builds[kind], kind == "sanitize", kind == "octave")
    check_unmutated([(builds[kind], kind == "octave") for kind in used])
    caught, survived, unbuilt, missing = [], [], [], []
    for number, mutant in chosen:
        file, old, new, what = mutant[:4]
        where = builds[build_of(mutant)]
        path = ROOT / file
        original = path.read_text()
        at = find(original, mutant)
        if isinstance(at, str):
            # The source has moved on: the mutant must be brought up to date,
            # not skipped (it would test nothing).
            missing.append(number)
            print(f"{number:2d} {what}: NOT APPLIED, {at} in {file}", flush=True)
            continue
        path.write_text(original[:at] + new + original[at + len(old):])
        try:
            failed = run_all(where, build_of(mutant) == "octave")
        finally:
            path.write_text(original)
        if failed is None:
            unbuilt.append(number)
            outcome = "DOES NOT BUILD"
        elif failed:
            caught.append(number)
            outcome = "caught by " + ", ".join(failed)
        else:
            survived.append(number)
            outcome = "SURVIVED"
        print(f"{number:2d} {what}: {outcome}", flush=True)
    for kind in used:  # leave the builds matching the sources
        run_all(builds[kind], kind == "octave")
    print(f"{len(chosen) - len(missing)} mutants applied: {len(caught)} caught, {len(survived)} survivors, "
          f"{len(unbuilt)} not building; {len(missing)} not found")
    for label, numbers in (("survivors", survived), ("not building", unbuilt), ("not found", missing)):
        if numbers:
            print(f"{label}: {' '.join(str(n) for n in numbers)}")
    return 1 if survived or unbuilt or missing else 0


if __name__ == "__main__":
    sys.exit(main())
