"""The demo of examples/eif_demo.m from Python: EIF neurons simulated with eif.network and held against theory, in the same six panels.

    python examples/eif_demo.py [output folder]

Runs headless (matplotlib's Agg) and writes eif_demo.png and eif_demo_summary.txt into the folder (default: the
current one), printing one line per stage. The runs, the estimates and the theory are those of the Octave demo:
  1. uncoupled neurons in eight groups that differ in their input mu: their rates against eif.rate, and the
     spike trains of the largest group against eif.spectrum;
  2. uncoupled neurons sharing a weak common noise: their mean cross-spectrum is |A(f)|^2 sigma_common^2 to first
     order, A = r0 eif.response(f, ..., 1), so the record alone gives the gain |A(f)|;
  3. a balanced network of 4000 E and 1000 I neurons with random synapses, as a raster;
  and, for panel F again, uncoupled neurons each driven by a cosine of 1 to 300 Hz through input=, whose rate
     modulation (eif.sine_response) gives the gain a second way;
  4. a weakly coupled E/I network described once (eif.check_network) and simulated with eif.simulate: its
     population spectra against eif.network_spectra.
Units: ms and mV in the simulator, Hz for rates; the analyses take E0 = EL + mu and
sigma = sqrt(sigma_vec^2 + sigma_common^2)/sqrt(2 tau_m), frequencies in kHz, and give rates per ms.
"""

from __future__ import annotations

import sys
import time
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import eif  # noqa: E402

# The neuron of the whole demo (ms, mV); sigma is the analyses' total noise.
CELL = dict(tau_m=10.0, EL=-65.0, VT=-50.0, DeltaT=2.0, vth=-30.0, vre=-65.0, tauref=2.0, sigma=4.0, mu=12.0,
            vlb=-100.0, dV=0.01)
BIAS_STEPS = 3  # each interval comes out about 3 steps dt too long


# The parts of the demo's results, in the order the figure and the summary take them.
RESULT_PARTS = ("runs", "rates", "gain", "network", "theory", "networkTheory", "sineGain")


def stage(text: str) -> None:
    print(text, flush=True)


def cell_args(mu: float) -> tuple:
    c = CELL
    return (c["EL"] + mu, c["sigma"], c["tauref"], c["vre"], c["VT"], c["vth"], c["DeltaT"], c["tau_m"], c["vlb"],
            c["dV"])


def private_sigma(sigma_common: float) -> float:
    return float(np.sqrt(CELL["sigma"] ** 2 * 2 * CELL["tau_m"] - sigma_common ** 2))


def uncoupled_run() -> dict:
    mu = np.array([6, 8, 10, 12, 14, 16, 18, 20.0])
    N = np.full(8, 60)
    ref = int(np.flatnonzero(mu == CELL["mu"])[0])
    N[ref] = 300
    return dict(name="Uncoupled neurons", mu=mu, Ncells=N, ref=ref, sigma_common=0.0,
                sigma_vec=np.full(8, private_sigma(0)), dt=0.05, T=6000.0, Tburn=1000.0, segment=1000.0,
                synapses="none", taurise=np.full(8, 5.0), tauDelay=np.zeros(8), maxDelay=0, maxns=2e6)


def common_noise_run() -> dict:
    return dict(name="Common noise", mu=np.array([CELL["mu"]]), Ncells=np.array([400]), sigma_common=4.0,
                sigma_vec=np.array([private_sigma(4.0)]), dt=0.05, T=10500.0, Tburn=500.0, segment=1000.0,
                synapses="none", taurise=np.array([5.0, 5.0]), tauDelay=np.zeros(1), maxDelay=0, maxns=2e6)


def network_run() -> dict:
    return dict(name="E/I network", mu=np.array([12.0, 10.0]), Ncells=np.array([4000, 1000]), sigma_common=0.0,
                sigma_vec=1.25 * private_sigma(0) * np.ones(2), dt=0.1, T=2000.0, Tburn=500.0, synapses="random",
                p0=0.1 * np.ones((2, 2)), J=np.array([[2.0, -12], [4, -12]]), seed=1, taurise=np.array([3.0, 4]),
                tauDelay=np.array([10.0, 10]), maxDelay=10, maxns=2e6)


def simulate(r: dict) -> dict:
    Npop, Ntot = r["Ncells"].size, int(r["Ncells"].sum())
    if r["synapses"] == "random":
        table = eif.synapses_random(r["Ncells"], r["p0"], r["J"], seed=r["seed"])
        wind, wpost, wval, pinds = table
    else:
        import scipy.sparse as sparse

        wind, wpost, wval = eif.synapses_from_weights(sparse.csr_matrix((Ntot, Ntot)))
        pinds = np.concatenate(([0], np.cumsum(r["Ncells"])))
    o = np.ones(Npop)
    c = CELL
    run = eif.network(T=r["T"], Nt=round(r["T"] / r["dt"]), Tburn=r["Tburn"], Npop=Npop, Ntot=Ntot, dt=r["dt"],
                      taurise=r["taurise"], tau_m=c["tau_m"] * o, EL=c["EL"] * o, vth=c["vth"] * o, vre=c["vre"] * o,
                      tauref=c["tauref"] * o, wind=wind, wpost=wpost, wval=wval, pinds=pinds, mu_vec=r["mu"],
                      sigma_vec=r["sigma_vec"], DeltaT=c["DeltaT"] * o, VT=c["VT"] * o, tauDelay=r["tauDelay"],
                      maxDelay=r["maxDelay"], sigma_common=r["sigma_common"], maxns=r["maxns"])
    n = int(np.count_nonzero(run.times))
    return dict(rates=run.rates, times=run.times[:n], ids=run.ids[:n], pinds=np.asarray(pinds, dtype=float),
                synapses=wval.size - Ntot)


def rate_and_spectrum(r: dict, s: dict) -> dict:
    p = s["pinds"].astype(int)
    groups = [s["rates"][p[k]:p[k + 1]] for k in range(r["mu"].size)]
    u = dict(meanRate=np.array([g.mean() for g in groups]),
             rateSE=np.array([g.std(ddof=1) / np.sqrt(g.size) for g in groups]), freqHz=np.arange(2, 301, 2.0))
    neurons = np.arange(p[r["ref"]], p[r["ref"] + 1])
    est = eif.spike_spectrum(s["times"], s["ids"], neurons, r["Tburn"], r["T"], u["freqHz"] / 1000,
                             round((r["T"] - r["Tburn"]) / r["segment"]))
    u.update(power=1000 * est.S, powerSE=1000 * est.se, K=est.K)
    return u


def gain_from_cross_spectra(r: dict, s: dict) -> dict:
    """Per segment, (|sum_i x_i|^2 - sum_i |x_i|^2)/(N(N-1)) estimates the mean
    cross-spectrum without bias; the spikes lie on the time grid, so an FFT
    of the trains binned at dt gives their Fourier sums exactly."""
    N = int(r["Ncells"][0])
    nseg = round((r["T"] - r["Tburn"]) / r["segment"])
    nb = round(r["segment"] / r["dt"])
    nf = round(r["segment"])
    step = np.round((s["times"] - r["Tburn"]) / r["dt"]).astype(np.int64)
    keep = (step >= 1) & (step <= nseg * nb)
    step, neuron = step[keep], s["ids"][keep].astype(np.int64)
    seg = (step - 1) // nb
    cross = np.zeros((nseg, nf))
    for k in range(nseg):
        inside = seg == k
        trains = np.zeros((nb, N))
        np.add.at(trains, (step[inside] - k * nb - 1, neuron[inside]), 1)
        F = np.fft.fft(trains, axis=0)[1:nf + 1]
        cross[k] = (np.abs(F.sum(axis=1)) ** 2 - (np.abs(F) ** 2).sum(axis=1)) / (N * (N - 1) * r["segment"])
    edges = [1, 4, 8, 16, 32, 64, 128, 256, 512, 1001]
    fHz = np.arange(1, nf + 1) * 1000 / r["segment"]
    g = dict(freqHz=[], cross=[], crossSE=[], inBand=[], bandHz=[])
    for lo, hi in zip(edges[:-1], edges[1:]):
        inside = (fHz >= lo) & (fHz < hi)
        samples = cross[:, inside].ravel()
        g["bandHz"].append((lo, hi - 1))
        g["freqHz"].append(np.sqrt(fHz[inside].min() * fHz[inside].max()))
        g["cross"].append(samples.mean())
        g["crossSE"].append(samples.std(ddof=1) / np.sqrt(samples.size))
        g["inBand"].append(fHz[inside])
    for key in ("freqHz", "cross", "crossSE"):
        g[key] = np.array(g[key])
    scale = 1000 / r["sigma_common"]
    g["gain"] = scale * np.sqrt(np.maximum(g["cross"], 0))
    g["low"] = scale * np.sqrt(np.maximum(g["cross"] - 2 * g["crossSE"], 0))
    g["high"] = scale * np.sqrt(np.maximum(g["cross"] + 2 * g["crossSE"], 0))
    g["meanRate"] = s["rates"].mean()
    return g


def network_statistics(r: dict, s: dict) -> dict:
    p = s["pinds"].astype(int)
    window, shownE, shownI, firstI = (1000.0, 1500.0), 400, 100, int(r["Ncells"][0])
    t, ids = s["times"], s["ids"]
    inside = (t >= window[0]) & (t < window[1])
    seconds = (window[1] - window[0]) / 1000
    shownRate = (np.count_nonzero(inside & (ids < shownE)) / (shownE * seconds),
                 np.count_nonzero(inside & (ids >= firstI) & (ids < firstI + shownI)) / (shownI * seconds))
    return dict(meanRate=[s["rates"][p[k]:p[k + 1]].mean() for k in range(2)], times=t, ids=ids, window=window,
                shownE=shownE, shownI=shownI, firstI=firstI, shownRate=shownRate, Ntot=int(r["Ncells"].sum()))


def theory_of(r: dict, u: dict, rc: dict, g: dict) -> dict:
    th = dict(muFine=np.linspace(4, 22, 61))
    th["rateFine"] = np.array([1000 * eif.rate(*cell_args(m)) for m in th["muFine"]])
    th["rate"] = np.array([1000 * eif.rate(*cell_args(m)) for m in r["mu"]])

    def slower(rate):  # Hz in, Hz out
        return 1000 / (1000 / rate + BIAS_STEPS * r["dt"])

    th["biasFine"] = slower(th["rateFine"]) - th["rateFine"]
    th["bias"] = slower(th["rate"]) - th["rate"]
    args = cell_args(CELL["mu"])
    r0 = eif.rate(*args)
    th["r0"] = 1000 * r0
    th["powerFreqHz"] = np.arange(1, 301.0)
    th["power"] = 1000 * eif.spectrum(th["powerFreqHz"] / 1000, *args, r0)
    th["powerAtSim"] = 1000 * eif.spectrum(u["freqHz"] / 1000, *args, r0)
    th["respFreqHz"] = np.logspace(0, 3, 61)
    th["gain"] = th["r0"] * np.abs(eif.response(th["respFreqHz"] / 1000, *args, 1.0))
    th["bandGain"] = np.array([th["r0"] * np.sqrt(np.mean(np.abs(eif.response(f / 1000, *args, 1.0)) ** 2))
                               for f in g["inBand"]])
    th["crossPerHz"] = (th["bandGain"] / 1000) ** 2 * rc["sigma_common"] ** 2 * 1000
    return th


def sine_gain() -> dict:
    """The gain from sines: five populations of 300 uncoupled neurons, each
    driven by amp cos(2 pi f t) through input=, against eif.response."""
    s = dict(freqHz=np.array([1, 10, 30, 100, 300.0]), amp=np.array([1, 1, 1.5, 3, 4.0]), Ncells=300, dt=0.025,
             T=3200.0, Tburn=200.0, seed=2)
    Npop = s["freqHz"].size
    Ntot = Npop * s["Ncells"]
    o = np.ones(Npop)
    c = CELL
    run = eif.network(T=s["T"], Nt=round(s["T"] / s["dt"]), Tburn=s["Tburn"], Npop=Npop, Ntot=Ntot, dt=s["dt"],
                      taurise=5 * o, tau_m=c["tau_m"] * o, EL=c["EL"] * o, vth=c["vth"] * o, vre=c["vre"] * o,
                      tauref=c["tauref"] * o, wind=np.arange(Ntot + 1), wpost=np.zeros(Ntot), wval=np.zeros(Ntot),
                      pinds=s["Ncells"] * np.arange(Npop + 1), mu_vec=c["mu"] * o,
                      sigma_vec=c["sigma"] * np.sqrt(2 * c["tau_m"]) * o, DeltaT=c["DeltaT"] * o, VT=c["VT"] * o,
                      tauDelay=np.zeros(Npop), maxDelay=0, sigma_common=0, maxns=2e6, seed=s["seed"],
                      input={"sine_amp": s["amp"], "sine_freq": s["freqHz"] / 1000, "sine_phase": np.pi / 2})
    groups = [p * s["Ncells"] + np.arange(s["Ncells"]) for p in range(Npop)]
    est = eif.sine_response(run.times, run.ids, groups, s["freqHz"] / 1000, np.pi / 2, s["Tburn"], s["T"])
    magnitude = np.abs(est.r1)
    magnitude_se = np.sqrt((est.r1.real * est.se.real) ** 2 + (est.r1.imag * est.se.imag) ** 2) / magnitude
    per_mV = est.r0 / s["amp"]
    s.update(gain=per_mV * magnitude, low=per_mV * (magnitude - 2 * magnitude_se),
             high=per_mV * (magnitude + 2 * magnitude_se), r0=est.r0)
    return s


def network_theory() -> dict:
    net = dict(N=[1600, 400], tau_m=[10, 8], EL=-65, vth=-30, vre=-65, tauref=2, DeltaT=2, VT=-50, mu=[13, 12],
               sigma=[22, 20], taurise=[1, 2], p0=0.05, J=[[1.5, -4], [3, -4]], sigma_common=1.5, dt=0.05)
    nt = dict(net=net, T=7000.0, Tburn=1000.0, segment=200.0, seed=1)
    sim = eif.simulate(net, nt["T"], Tburn=nt["Tburn"], seed=nt["seed"])
    p = sim.built.pinds.astype(int)
    freqs = np.arange(5, 201, 5.0)
    bands = np.arange(freqs.size).reshape(-1, 5)  # 25 Hz bands
    est = eif.population_spectra(sim.times, sim.ids, p, nt["Tburn"], nt["T"], freqs,
                                 round((nt["T"] - nt["Tburn"]) / nt["segment"]))
    th = eif.network_spectra(net, freqs)
    nt["bandHz"] = freqs[bands].mean(axis=1)
    nt["simulated"] = np.array([est.S[i, i].real[bands].mean(axis=1) for i in range(2)])
    nt["simulatedSE"] = np.array([np.sqrt((est.se[i, i].real[bands] ** 2).sum(axis=1)) / bands.shape[1]
                                  for i in range(2)])
    nt["predicted"] = np.array([th.S[i, i].real[bands].mean(axis=1) for i in range(2)])
    nt["rate"] = [sim.rates[p[i]:p[i + 1]].mean() for i in range(2)]
    nt["rateTheory"] = th.rates
    nt["spikes"] = sim.times.size
    nt["theoryHz"] = np.arange(1, 201.0)
    full = eif.network_spectra(net, nt["theoryHz"])
    nt["theoryE"], nt["theoryI"] = full.S[0, 0].real, full.S[1, 1].real
    return nt


BLACK, RED, BLUE, GREY = "k", (0.8, 0.15, 0.1), (0.1, 0.3, 0.75), (0.45, 0.45, 0.45)


def points(ax, color, marker, size, x, y, err):
    ax.errorbar(x, y, yerr=err, fmt=marker, color=color, ms=size, lw=0.8, capsize=0)


def label(ax, letter, xtext, ytext, entries, where, title):
    ax.set_xlabel(xtext)
    ax.set_ylabel(ytext)
    ax.legend(entries, loc=where, frameon=False, fontsize=6)
    ax.set_title(title, fontsize=8)
    ax.text(-0.22, 1.08, letter, transform=ax.transAxes, fontsize=11, fontweight="bold")


def draw_figure(path: Path, results: dict) -> None:
    runs, u, g, net, th, nt, sine = (results[k] for k in RESULT_PARTS)
    plt.rcParams.update({"font.size": 8, "lines.linewidth": 1})
    fig, axes = plt.subplots(2, 3, figsize=(7.2, 4.8))
    (a, b, c), (d, e, f) = axes
    ru = runs[0]

    ids, t = net["ids"], net["times"]
    E, I = ids < net["shownE"], (ids >= net["firstI"]) & (ids < net["firstI"] + net["shownI"])
    shown = (t >= net["window"][0]) & (t < net["window"][1])
    row = np.where(I, ids - net["firstI"] + net["shownE"], ids)
    a.plot(t[shown & E], row[shown & E], ".", color=BLUE, ms=1)
    a.plot(t[shown & I], row[shown & I], ".", color=RED, ms=1)
    a.plot(net["window"], [net["shownE"]] * 2, "-", color=BLACK)
    a.set_xlim(net["window"])
    a.set_ylim(0, net["shownE"] + net["shownI"])
    a.set_xlabel("time (ms)")
    a.set_ylabel("neuron (subsample)")
    a.set_title("%d of %d cells: E %.1f, I %.1f Hz" % (net["shownE"] + net["shownI"], net["Ntot"],
                                                        *net["shownRate"]), fontsize=8)
    a.text(-0.22, 1.08, "A", transform=a.transAxes, fontsize=11, fontweight="bold")

    b.plot(th["muFine"], th["rateFine"], "-", color=BLACK)
    points(b, RED, "o", 3, ru["mu"], u["meanRate"], 2 * u["rateSE"])
    b.set_xlim(4, 22)
    label(b, "B", r"input $\mu$ (mV)", r"rate $r_0$ (Hz)", ["eif.rate", "simulated"], "upper left",
          r"Rate $r_0(\mu)$, $\pm$2 SE")

    c.plot(th["muFine"], th["biasFine"], "--", color=GREY, lw=1.5)
    c.plot([4, 22], [0, 0], "-", color=BLACK)
    points(c, RED, "o", 3, ru["mu"], u["meanRate"] - th["rate"], 2 * u["rateSE"])
    c.set_xlim(4, 22)
    c.set_ylim(-0.9, 0.5)
    label(c, "C", r"input $\mu$ (mV)", "simulated - theory (Hz)", [f"dt bias ({BIAS_STEPS} steps)"],
          "lower left", r"Rate error at dt = %g ms, $\pm$2 SE" % ru["dt"])

    d.plot(nt["theoryHz"], nt["theoryE"], "-", color=BLUE, lw=1.5)
    d.plot(nt["theoryHz"], nt["theoryI"], "-", color=RED, lw=1.5)
    points(d, BLUE, "o", 3, nt["bandHz"], nt["simulated"][0], 2 * nt["simulatedSE"][0])
    points(d, RED, "o", 3, nt["bandHz"], nt["simulated"][1], 2 * nt["simulatedSE"][1])
    d.set_xlim(0, 200)
    d.set_ylim(0, 1.6 * nt["theoryI"].max())
    label(d, "D", "frequency f (Hz)", "power (Hz)", ["E theory", "I theory", "E simulated", "I simulated"],
          "upper right", "Second network, weakly coupled")

    points(e, RED, ".", 4, u["freqHz"], u["power"], 2 * u["powerSE"])
    e.plot(th["powerFreqHz"], th["power"], "-", color=BLACK, lw=1.5)
    e.set_xlim(0, 300)
    label(e, "E", "frequency f (Hz)", "power S(f) (Hz)", ["eif.spectrum", "simulated"], "lower right",
          r"Spectrum S(f), $\mu$ = %g mV, $\pm$2 SE" % CELL["mu"])

    shown_band = g["cross"] > 0
    f.errorbar(g["freqHz"][shown_band], g["gain"][shown_band],
               yerr=[g["gain"][shown_band] - g["low"][shown_band], g["high"][shown_band] - g["gain"][shown_band]],
               fmt="o", color=RED, ms=3, lw=0.8)
    f.errorbar(sine["freqHz"], sine["gain"], yerr=[sine["gain"] - sine["low"], sine["high"] - sine["gain"]],
               fmt="s", color=BLUE, ms=3, lw=0.8)
    f.plot(th["respFreqHz"], th["gain"], "-", color=BLACK, lw=1.5)
    f.set_xscale("log")
    f.set_xlim(1, 1000)
    f.set_ylim(0, 5)
    label(f, "F", "frequency f (Hz)", "gain |A(f)| (Hz/mV)", ["linear response", "from common noise", "from sines"],
          "lower left", r"Gain |A(f)|, $\mu$ = %g mV, $\pm$2 SE" % CELL["mu"])

    fig.tight_layout()
    fig.savefig(path, dpi=200)
    plt.close(fig)


def summary(results: dict, records, seconds: float) -> str:
    runs, u, g, net, th, nt, sine = (results[k] for k in RESULT_PARTS)
    c = CELL
    L = ["EIF toolkit demo (Python)",
         "Neuron, in every population: tau_m %g ms, EL %g mV, VT %g mV, DeltaT %g mV, vth %g mV, vre %g mV, "
         "tauref %g ms." % (c["tau_m"], c["EL"], c["VT"], c["DeltaT"], c["vth"], c["vre"], c["tauref"]),
         "Analyses: E0 = EL + mu, sigma = %g mV, vlb %g mV, dV %g mV." % (c["sigma"], c["vlb"], c["dV"])]
    for r, s in zip(runs, records):
        L.append("")
        L.append("%s: eif.network with Npop %d, Ntot %d, dt %g ms, T %g ms, Tburn %g ms, mu_vec %s mV, "
                 "sigma_common %g: %d spikes, %d synapses." % (r["name"], r["Ncells"].size, r["Ncells"].sum(),
                                                               r["dt"], r["T"], r["Tburn"], r["mu"].tolist(),
                                                               r["sigma_common"], s["times"].size, s["synapses"]))
    L.append("")
    L.append("   mu (mV)  simulated (Hz)    eif.rate (Hz)  expected dt bias (Hz)")
    for k, mu in enumerate(runs[0]["mu"]):
        L.append("   %6g  %7.2f +- %5.2f   %7.2f        %+6.2f" % (mu, u["meanRate"][k], u["rateSE"][k],
                                                                    th["rate"][k], th["bias"][k]))
    L.append("Spectrum at mu = %g mV, %d periodograms (Hz): f, simulated +- SE, eif.spectrum" % (c["mu"], u["K"]))
    for fr in (2, 10, 20, 40, 60, 100, 200, 300):
        i = int(np.flatnonzero(u["freqHz"] == fr)[0])
        L.append("   %6g  %7.2f +- %5.2f    %7.2f" % (fr, u["power"][i], u["powerSE"][i], th["powerAtSim"][i]))
    L.append("Gain from the common noise (Hz/mV): band, simulated (range of +-2 SE), eif.response")
    for k, (lo, hi) in enumerate(g["bandHz"]):
        L.append("   %4d-%4d  %5.2f (%4.2f-%4.2f)  %5.2f" % (lo, hi, g["gain"][k], g["low"][k], g["high"][k],
                                                            th["bandGain"][k]))
    L.append("Gain from sines (Hz/mV): f, simulated (range of +-2 SE), eif.response")
    args = cell_args(CELL["mu"])
    for k, fr in enumerate(sine["freqHz"]):
        theory = th["r0"] * abs(eif.response([fr / 1000], *args, 1.0)[0])
        L.append("   %6g  %5.2f (%4.2f-%4.2f)  %5.2f" % (fr, sine["gain"][k], sine["low"][k], sine["high"][k], theory))
    L.append("E/I network: mean rate E %.2f Hz, I %.2f Hz." % tuple(net["meanRate"]))
    L.append("Weakly coupled network: rates E %.2f, I %.2f Hz; eif.mean_field %.2f, %.2f Hz; %d spikes."
             % (*nt["rate"], *nt["rateTheory"], nt["spikes"]))
    L.append("   band (Hz)   E simulated         E theory   I simulated         I theory")
    for k, band in enumerate(nt["bandHz"]):
        L.append("   %5.1f      %7.4f +- %6.4f   %7.4f    %7.4f +- %6.4f   %7.4f"
                 % (band, nt["simulated"][0][k], nt["simulatedSE"][0][k], nt["predicted"][0][k],
                    nt["simulated"][1][k], nt["simulatedSE"][1][k], nt["predicted"][1][k]))
    L.append("Run time %.1f s." % seconds)
    return "\n".join(L) + "\n"


def main(outdir: str = ".") -> dict:
    folder = Path(outdir)
    folder.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    runs = [uncoupled_run(), common_noise_run(), network_run()]
    records = []
    for r in runs:
        stage(f"simulating {r['name']} ({r['Ncells'].sum()} neurons)...")
        records.append(simulate(r))
    stage("simulating the weakly coupled E/I network and its theory...")
    nt = network_theory()
    stage("simulating 1500 uncoupled neurons driven by sines of 1 to 300 Hz (gain)...")
    sine = sine_gain()
    stage("comparing with eif.rate, eif.spectrum and eif.response...")
    u = rate_and_spectrum(runs[0], records[0])
    g = gain_from_cross_spectra(runs[1], records[1])
    net = network_statistics(runs[2], records[2])
    th = theory_of(runs[0], u, runs[1], g)
    stage("drawing the figure...")
    results = dict(runs=runs, rates=u, gain=g, network=net, theory=th, networkTheory=nt, sineGain=sine)
    draw_figure(folder / "eif_demo.png", results)
    text = summary(results, records, time.monotonic() - started)
    (folder / "eif_demo_summary.txt").write_text(text)
    print(text, end="")
    print(f"Summary: {folder / 'eif_demo_summary.txt'}\nFigure:  {folder / 'eif_demo.png'}")
    return results


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
