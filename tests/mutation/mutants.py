#!/usr/bin/env python3
"""Single-edit mutants of the cores and the simulator gateway, applied one at a
time; for each, the C++ test programs are rebuilt and run, and the tests that
fail are listed. A mutant that no test catches is a hole in the tests.

Edits that cannot change a result are left out: scaling by 2 or -2 is exact
wherever it is moved to, the stationary flux is exactly 1 or 0 so regrouping
its products changes nothing, and the spectrum's reset problem is zero at and
above the reset point, so the order of the terms added there does not matter.

Not part of the test command. Run from the repository root:
    python3 tests/mutation/mutants.py [build-dir] [sanitizer-build-dir]
Defaults: build-mutation and build-mutation-sanitize (configured on first
use, without Octave). Mutants marked 'sanitize' change only what is undefined
behaviour (bare casts) and run in the sanitizer build, where such a cast ends
the test. The working tree is restored after every mutant.
"""
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# (file, text as it is, text of the mutant, what the edit does, build)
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
    ("threshold/linear_response.cpp", "            reinject(jR, k, step.cosx * rateFactor, step.sinx * rateFactor);",
     "            jR.re[k - 1] = (jR.re[k] - step.cosx * rateFactor) - w * pR.im[k],\n"
     "            jR.im[k - 1] = step.sinx * rateFactor + jR.im[k - 1];",
     "response: reinjection before the flux term (re)"),
    ("threshold/linear_response.cpp", "            reinject(jR, k, step.cosx * rateFactor, step.sinx * rateFactor);",
     "            jR.re[k - 1] = jR.re[k - 1] - step.cosx * rateFactor,\n"
     "            jR.im[k - 1] = (jR.im[k] + step.sinx * rateFactor) + w * pR.re[k];",
     "response: reinjection before the flux term (im)"),
    ("threshold/linear_response.cpp", "            reinject(jR, k, step.cosx * rateFactor, step.sinx * rateFactor);\n",
     "            reinject(jR, k, step.cosx * rateFactor, step.sinx * rateFactor);\n"
     "        pR.re[k - 1] = densityStepOrLimit(pR.re[k], jR.re[k - 1] * fc, G, E, dV);\n",
     "response: rate flux read after reinjection"),
    ("threshold/linear_response.cpp", "((jE.re[k] * tau_m) - (stationaryTerm[k] * currentFactor)) * invSigma2",
     "(jE.re[k] * tau_m) * invSigma2 - (stationaryTerm[k] * currentFactor) * invSigma2",
     "response: current source distributed"),
    ("threshold/linear_response.cpp", "-((a.im * b.im) + (a.re * b.re)) / den",
     "-((a.im * b.im) / den + (a.re * b.re) / den)", "response: real part split"),
    ("threshold/linear_response.cpp", "((a.re * b.im) - (a.im * b.re)) / den",
     "(a.re * b.im) / den - (a.im * b.re) / den", "response: imaginary part split"),
    ("threshold/linear_response.cpp", "sweepStationary(cell, grid, step.fluxCoefficient, 1.0,",
     "sweepStationary(cell, grid, cell.tau_m, grid.invSigma2,", "response: stationary source formed as eif_rate's"),
    ("threshold/scaling.cpp", "        group.columns[c].im[k] = std::ldexp(group.columns[c].im[k], -shift);\n", "",
     "rescale: imaginary parts left unscaled"),
    ("threshold/sweep.h", "                settle(groups, count, s, kRescaleTo);\n", "",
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
    ("threshold/spike_train_spectrum.cpp", "            reinject(jQ, k, step.cosx * factor, step.sinx * factor);\n",
     "            reinject(jQ, k, step.cosx * factor, step.sinx * factor);\n"
     "        pQ.re[k - 1] = densityStepOrLimit(pQ.re[k], (jQ.re[k - 1] * tau_m) * invSigma2, G, E, dV);\n",
     "spectrum: reset flux read after reinjection"),
    ("threshold/spike_train_spectrum.cpp", "modulatedStep(pT, jT, k, w, (jT.re[k] * tau_m) * invSigma2,",
     "modulatedStep(pT, jT, k, w, jT.re[k] * (tau_m * invSigma2),", "spectrum: threshold source regrouped"),
    ("network/network.cpp", "(V - populations.VT[p]) / populations.DeltaT[p]",
     "(V - populations.VT[p]) * (1.0 / populations.DeltaT[p])", "step: reciprocal of DeltaT"),
    ("network/network.cpp", "    s = s + Ie;\n    s = s + Ii;", "    s = s + Ii;\n    s = s + Ie;",
     "step: currents added in the other order"),
    ("network/network.cpp", "    s = s * dt;\n    return s / populations.tau_m[p];",
     "    return s * (dt / populations.tau_m[p]);", "step: dt/tau_m formed first"),
    ("network/network.cpp", "((populations.sigma_vec[p] * g) * sqrtDt) / populations.tau_m[p]",
     "(populations.sigma_vec[p] * (g * sqrtDt)) / populations.tau_m[p]", "step: noise regrouped"),
    ("network/network.cpp", "((drift + noise) + c) + state.V[l]", "(drift + (noise + c)) + state.V[l]",
     "step: sum regrouped"),
    ("network/network.cpp", "state.Ie[l] - (state.Ie[l] / tauIe) * dt", "state.Ie[l] - state.Ie[l] * (dt / tauIe)",
     "step: decay of Ie regrouped"),
    ("network/network.cpp", "((gc * config.sigma_common) * sqrtDt) / populations.tau_m[0]",
     "(gc * (config.sigma_common * sqrtDt)) / populations.tau_m[0]", "step: common increment regrouped"),
    ("network/network.cpp", "target[post] + (synapses.wval[k] / tau)", "target[post] + synapses.wval[k] * (1.0 / tau)",
     "fan-out: reciprocal of taurise"),
    ("network/network.cpp", "(static_cast<double>(state.count[m]) * 1000.0) / d",
     "static_cast<double>(state.count[m]) * (1000.0 / d)", "rates: 1000/d first"),
    ("network/network.cpp", "const double t = static_cast<double>(i) * config.dt;",
     "const double t = static_cast<double>(i - 1) * config.dt + config.dt;", "step: time as a sum"),
    ("network/gaussian_source_impl.h", "(static_cast<double>(nextUniform(uniform)) / 2147483647.0) * 2 - 1.0",
     "(static_cast<double>(nextUniform(uniform)) * (1.0 / 2147483647.0)) * 2 - 1.0",
     "polar: reciprocal of the range"),
    ("network/gaussian_source_impl.h", "std::sqrt((std::log(W) * -2.0) / W)", "std::sqrt((std::log(W) * -2.0) * (1.0 / W))",
     "polar: reciprocal of W"),
    ("network/network.cpp", "static_cast<int32_t>((static_cast<int64_t>(slot) + delay) % L)",
     "(slot + delay) % L", "due slot in 32 bits", "sanitize"),
    ("network/network.cpp", "static_cast<double>(truncateToInt32(config.Tburn))",
     "static_cast<double>(static_cast<int32_t>(config.Tburn))", "burn-in cut: bare cast", "sanitize"),
    ("network/network.cpp", "wrapSub32(truncateToInt32(config.T), truncateToInt32(config.Tburn))",
     "wrapSub32(truncateToInt32(config.T), static_cast<int32_t>(config.Tburn))", "rate window: bare cast of Tburn",
     "sanitize"),
]

# The count refusal of each population input, one mutant per input: the
# contract's element-count check skips that array.
POPULATION_INPUTS = ["taurise", "tau_m", "EL", "vth", "vre", "tauref", "mu_vec", "sigma_vec", "DeltaT", "VT",
                     "tauDelay"]

TESTS = ["tests/threshold/test_threshold_core", "tests/golden/test_threshold_golden",
         "tests/golden/test_golden_eif_rate", "tests/golden/test_golden_eif_response",
         "tests/golden/test_golden_eif_spectrum", "tests/golden/test_network_golden",
         "tests/network/test_network", "tests/network/test_gaussian_source", "tests/mex/test_eif_network",
         "tests/mex/test_eif_rate", "tests/mex/test_eif_response", "tests/mex/test_eif_spectrum"]


def population_mutants():
    check = "        if (extentOf(extents, array) < Npop)"
    return [("network/contract.cpp", check,
             "        if (array != NetworkArray::" + name + " && extentOf(extents, array) < Npop)",
             "count refusal of " + name + " dropped") for name in POPULATION_INPUTS]


def configure(build, sanitize):
    if not (build / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DEIF_OCTAVE=OFF",
                        "-DEIF_SANITIZE=" + ("ON" if sanitize else "OFF")], check=True, stdout=subprocess.DEVNULL)


def build_and_run(build):
    targets = [Path(t).name for t in TESTS]
    made = subprocess.run(["cmake", "--build", str(build), "-j6", "--target"] + targets,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if made.returncode != 0:
        return ["(does not build)"]
    failed = []
    for test in TESTS:
        run = subprocess.run([str(build / test), "--gtest_brief=1"], capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            names = [line.split()[3] for line in run.stdout.splitlines()
                     if line.startswith("[  FAILED  ]") and "." in line.split()[3]]
            failed += names or [Path(test).name + " (crashed)"]
    return sorted(set(failed))


def main():
    only = sys.argv[3] if len(sys.argv) > 3 else ""  # run only mutants whose description contains this
    build = ROOT / (sys.argv[1] if len(sys.argv) > 1 else "build-mutation")
    sanitized = ROOT / (sys.argv[2] if len(sys.argv) > 2 else "build-mutation-sanitize")
    configure(build, False)
    configure(sanitized, True)
    survivors = 0
    for number, mutant in enumerate(MUTANTS + population_mutants(), 1):
        file, old, new, what = mutant[:4]
        if only not in what:
            continue
        where = sanitized if len(mutant) > 4 else build
        path = ROOT / file
        original = path.read_text()
        if original.count(old) < 1:
            print(f"{number:2d} {what}: text not found in {file}")
            continue
        path.write_text(original.replace(old, new, 1))
        try:
            caught = build_and_run(where)
        finally:
            path.write_text(original)
        survivors += 0 if caught else 1
        print(f"{number:2d} {what}: {'caught by ' + ', '.join(caught) if caught else 'SURVIVED'}", flush=True)
    build_and_run(build)  # leave the builds matching the sources
    print(f"{survivors} survivors")


if __name__ == "__main__":
    main()
