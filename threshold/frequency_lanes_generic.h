// The lane sweeps as templates over a build's lanes, one frequency per
// lane, that each build's file (frequency_lanes_*.cpp) instantiates after
// its target pragma. Build B names kLanes and Lanes (kLanes doubles). Every
// operation on a Lanes value is one IEEE operation per lane, in the order
// of the scalar sweep; values the same for every lane (G, E, sources of the
// grid) enter as scalars. Include it only after the standard headers.
#pragma once

#include <cmath>
#include <cstdint>

#include "frequency_lane_table.h"

template <class B>
struct LaneSweeps {
    typedef typename B::Lanes Lanes;
    static const int kLanes = B::kLanes;

    // Exponential-integrator step of each lane's density with its source S, as
    // densityStepOrLimit: G and E are the point's, the same in every lane.
    static inline Lanes densityLanes(Lanes p, Lanes S, double G, double E, double dV)
    {
        if (G == 0.0)
            return p + S * dV;
        return (S * (E - 1.0)) / G + p * E;
    }

    // One problem (density p, flux j, each a complex pair) and the step from
    // point k down to k - 1: the flux gains i*w times the density at k, the
    // density takes its step with the source formed at k.
    struct LaneProblem {
        Lanes pRe, pIm, jRe, jIm;
    };

    static inline void stepLanes(LaneProblem& q, Lanes w, Lanes Sre, Lanes Sim, double G, double E, double dV)
    {
        const Lanes jRe = q.jRe - w * q.pIm;
        const Lanes jIm = q.jIm + w * q.pRe;
        q.pRe = densityLanes(q.pRe, Sre, G, E, dV);
        q.pIm = densityLanes(q.pIm, Sim, G, E, dV);
        q.jRe = jRe;
        q.jIm = jIm;
    }

    // The outflow re-entering below the point: c - i*s subtracted after the i*w*p term.
    static inline void reinjectLanes(LaneProblem& q, Lanes c, Lanes s)
    {
        q.jRe = q.jRe - c;
        q.jIm = s + q.jIm;
    }

    static inline double laneOf(const Lanes& v, int l)
    {
        return reinterpret_cast<const double*>(&v)[l];
    }

    static inline void setLane(Lanes& v, int l, double x)
    {
        reinterpret_cast<double*>(&v)[l] = x;
    }

    static inline Lanes lanesFrom(const double* x, int first)
    {
        Lanes v;
        for (int l = 0; l < kLanes; ++l)
            setLane(v, l, x[first + l]);
        return v;
    }

    static inline Lanes lanesOf(double x)
    {
        Lanes v;
        for (int l = 0; l < kLanes; ++l)
            setLane(v, l, x);
        return v;
    }

    // A group of problems held with one exponent per lane.
    struct LaneGroup {
        LaneProblem* problems[2];
        int problemCount;
        int64_t exponent[kLanes];
        Lanes factor;  // 2^-exponent per lane
    };

    static inline void startGroup(LaneGroup& g)
    {
        for (int l = 0; l < kLanes; ++l)
            g.exponent[l] = 0;
        g.factor = lanesOf(1.0);
    }

    // Lane l of the group's values, four per problem.
    static inline int gatherLane(const LaneGroup& g, int l, double* values)
    {
        int n = 0;
        for (int q = 0; q < g.problemCount; ++q) {
            const LaneProblem& p = *g.problems[q];
            values[n++] = laneOf(p.pRe, l);
            values[n++] = laneOf(p.pIm, l);
            values[n++] = laneOf(p.jRe, l);
            values[n++] = laneOf(p.jIm, l);
        }
        return n;
    }

    static inline void scatterLane(LaneGroup& g, int l, const double* values)
    {
        int n = 0;
        for (int q = 0; q < g.problemCount; ++q) {
            LaneProblem& p = *g.problems[q];
            setLane(p.pRe, l, values[n++]);
            setLane(p.pIm, l, values[n++]);
            setLane(p.jRe, l, values[n++]);
            setLane(p.jIm, l, values[n++]);
        }
    }

    // Per lane: 0 where every value of the group is finite, NaN where one is not.
    static inline Lanes notFinite(const LaneGroup& g)
    {
        Lanes d = lanesOf(0.0);
        for (int q = 0; q < g.problemCount; ++q) {
            const LaneProblem& p = *g.problems[q];
            d = d + (p.pRe - p.pRe) + (p.pIm - p.pIm) + (p.jRe - p.jRe) + (p.jIm - p.jIm);
        }
        return d;
    }

    static inline Lanes magnitude(Lanes x)
    {
        return x < 0.0 ? -x : x;
    }

    static inline Lanes larger(Lanes a, Lanes b)
    {
        return a > b ? a : b;
    }

    // Per lane, the largest magnitude of the group's values (of its finite ones).
    static inline Lanes largest(const LaneGroup& g)
    {
        Lanes m = lanesOf(0.0);
        for (int q = 0; q < g.problemCount; ++q) {
            const LaneProblem& p = *g.problems[q];
            m = larger(larger(m, magnitude(p.pRe)), magnitude(p.pIm));
            m = larger(larger(m, magnitude(p.jRe)), magnitude(p.jIm));
        }
        return m;
    }

    // settle of the scalar sweep for every group, in the lanes where `only` is
    // true (every lane when it is null). The quick look is done for all lanes
    // at once; the cold helper runs only for a lane that needs it.
    static inline void settleLanes(LaneGroup* groups, int count, int above, const bool* only)
    {
        const double limit = std::ldexp(1.0, above);
        for (int gi = 0; gi < count; ++gi) {
            LaneGroup& g = groups[gi];
            const Lanes m = largest(g);
            const Lanes d = notFinite(g);
            for (int l = 0; l < kLanes; ++l) {
                if (!(laneOf(m, l) > limit && laneOf(d, l) == 0.0) || (only && !only[l]))
                    continue;
                double values[8];
                const int n = gatherLane(g, l, values);
                double factor = laneOf(g.factor, l);
                if (settleValues(values, n, above, &g.exponent[l], &factor)) {
                    scatterLane(g, l, values);
                    setLane(g.factor, l, factor);
                }
            }
        }
    }

    // The scalar sweep's blocks, per lane: steps(kHigh, kLow, groups) runs the
    // steps of every problem from point kHigh down to kLow reading each group's
    // factor. After a block, a lane in which a group went from finite to not
    // finite is run again from kHigh a step at a time, settled at kRescaleTo
    // before each step; the other lanes run the block again unchanged, which
    // gives them the same values. Then every lane settles at kRescaleAbove.
    // Leaves early when the cell's stop request is up (read once per
    // kStopPollPoints points); the lanes then hold nothing of use.
    template <typename Steps>
    static void sweepLaneBlocks(const EifCell& cell, int32_t top, LaneGroup* groups, int count, const Steps& steps)
    {
        for (int gi = 0; gi < count; ++gi)
            startGroup(groups[gi]);
        LaneProblem saved[4];
        Lanes before[2];
        int32_t blocks = 0;
        for (int32_t k = top; k > 0;) {
            blocks = blocks + 1;
            if (blocks % (kStopPollPoints / kBlockSteps) == 0 && stopRequested(cell))
                return;
            const int32_t kLow = k > kBlockSteps ? k - kBlockSteps : 0;
            int s = 0;
            for (int gi = 0; gi < count; ++gi) {
                for (int q = 0; q < groups[gi].problemCount; ++q)
                    saved[s++] = *groups[gi].problems[q];
                before[gi] = notFinite(groups[gi]);
            }
            steps(k, kLow);
            bool again[kLanes];
            bool anyAgain = false;
            for (int l = 0; l < kLanes; ++l)
                again[l] = false;
            for (int gi = 0; gi < count; ++gi) {
                const Lanes after = notFinite(groups[gi]);
                for (int l = 0; l < kLanes; ++l) {
                    const bool overflowed = laneOf(before[gi], l) == 0.0 && !(laneOf(after, l) == 0.0);
                    again[l] = again[l] || overflowed;
                    anyAgain = anyAgain || overflowed;
                }
            }
            if (anyAgain) {
                s = 0;
                for (int gi = 0; gi < count; ++gi)
                    for (int q = 0; q < groups[gi].problemCount; ++q)
                        *groups[gi].problems[q] = saved[s++];
                for (int32_t step = k; step > kLow; --step) {
                    settleLanes(groups, count, kRescaleTo, again);
                    steps(step, step - 1);
                }
            }
            settleLanes(groups, count, kRescaleAbove, nullptr);
            k = kLow;
        }
    }

    // Lanes lanes of `in` from `first` on (the last frequency repeated past count).
    static inline void laneInputs(const LaneFrequencies& in, int first, Lanes* w, Lanes* cosx, Lanes* sinx)
    {
        for (int l = 0; l < kLanes; ++l) {
            const int i = first + l < in.count ? first + l : in.count - 1;
            setLane(*w, l, in.w[i]);
            setLane(*cosx, l, in.cosx[i]);
            setLane(*sinx, l, in.sinx[i]);
        }
    }

    static inline void keepLanes(const LaneProblem& aProblem, const LaneGroup& aGroup, const LaneProblem& bProblem,
                          const LaneGroup& bGroup, int first, int count, SweptFluxes* out)
    {
        for (int l = 0; l < kLanes && first + l < count; ++l) {
            const int i = first + l;
            out->a[i] = Flux{laneOf(aProblem.jRe, l), laneOf(aProblem.jIm, l)};
            out->b[i] = Flux{laneOf(bProblem.jRe, l), laneOf(bProblem.jIm, l)};
            out->aExponent[i] = aGroup.exponent[l];
            out->bExponent[i] = bGroup.exponent[l];
        }
    }

    static inline LaneProblem startedProblem(double fluxAtTop)
    {
        return LaneProblem{lanesOf(0.0), lanesOf(0.0), lanesOf(fluxAtTop), lanesOf(0.0)};
    }

    static inline void sweepResponseLanes(const ResponseSweep& sw, const LaneFrequencies& in, SweptFluxes* out)
    {
        const double dV = sw.dV, tau_m = sw.tau_m, invSigma2 = sw.invSigma2;
        const double fc = sw.fluxCoefficient, imagTerm = sw.stationaryImagTerm;
        const double* drift = sw.tables.drift;
        const double* stepFactor = sw.tables.stepFactor;
        const unsigned char* isReset = sw.tables.isReset;
        const double* stationaryTerm = sw.stationaryTerm;
        for (int first = 0; first < in.count; first += kLanes) {
            Lanes w, cosx, sinx;
            laneInputs(in, first, &w, &cosx, &sinx);
            LaneProblem rate = startedProblem(1.0), current = startedProblem(0.0);
            LaneGroup groups[2];
            groups[0].problems[0] = &rate;
            groups[0].problemCount = 1;
            groups[1].problems[0] = &current;
            groups[1].problemCount = 1;
            const LaneGroup& rateGroup = groups[0];
            const LaneGroup& currentGroup = groups[1];
            sweepLaneBlocks(*sw.cell, sw.top, groups, 2, [&](int32_t kHigh, int32_t kLow) {
                const Lanes rateFactor = rateGroup.factor, currentFactor = currentGroup.factor;
                LaneProblem r = rate, c = current;
                for (int32_t k = kHigh; k > kLow; --k) {
                    const double G = drift[k];
                    const double E = stepFactor[k];
                    stepLanes(r, w, r.jRe * fc, r.jIm * fc, G, E, dV);
                    if (isReset[k])
                        reinjectLanes(r, cosx * rateFactor, sinx * rateFactor);
                    const Lanes SEre = ((c.jRe * tau_m) - (stationaryTerm[k] * currentFactor)) * invSigma2;
                    const Lanes SEim = ((c.jIm * tau_m) - imagTerm) * invSigma2;
                    stepLanes(c, w, SEre, SEim, G, E, dV);
                }
                rate = r;
                current = c;
            });
            keepLanes(current, currentGroup, rate, rateGroup, first, in.count, out);
        }
    }

    static inline void sweepSpectrumLanes(const SpectrumSweep& sw, const LaneFrequencies& in, SweptFluxes* out)
    {
        const double dV = sw.dV, tau_m = sw.tau_m, invSigma2 = sw.invSigma2;
        const double* drift = sw.tables.drift;
        const double* stepFactor = sw.tables.stepFactor;
        const unsigned char* isReset = sw.tables.isReset;
        for (int first = 0; first < in.count; first += kLanes) {
            Lanes w, cosx, sinx;
            laneInputs(in, first, &w, &cosx, &sinx);
            LaneProblem threshold = startedProblem(1.0), reset = startedProblem(0.0);
            LaneGroup group;
            group.problems[0] = &threshold;
            group.problems[1] = &reset;
            group.problemCount = 2;
            sweepLaneBlocks(*sw.cell, sw.top, &group, 1, [&](int32_t kHigh, int32_t kLow) {
                const Lanes factor = group.factor;
                LaneProblem t = threshold, q = reset;
                for (int32_t k = kHigh; k > kLow; --k) {
                    const double G = drift[k];
                    const double E = stepFactor[k];
                    stepLanes(t, w, (t.jRe * tau_m) * invSigma2, (t.jIm * tau_m) * invSigma2, G, E, dV);
                    stepLanes(q, w, (q.jRe * tau_m) * invSigma2, (q.jIm * tau_m) * invSigma2, G, E, dV);
                    if (isReset[k])
                        reinjectLanes(q, cosx * factor, sinx * factor);
                }
                threshold = t;
                reset = q;
            });
            keepLanes(reset, group, threshold, group, first, in.count, out);
        }
    }
};

// The table of a build's lane sweeps.
template <class B>
constexpr LaneSweepTable laneSweepTable()
{
    return LaneSweepTable{&LaneSweeps<B>::sweepResponseLanes, &LaneSweeps<B>::sweepSpectrumLanes};
}
