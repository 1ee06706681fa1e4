%EIF_RATE  Stationary firing rate of an EIF neuron by threshold integration.
%   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
%
%   The exponential integrate-and-fire neuron driven by white noise,
%     tau_m dV/dt = E0 - V + DeltaT exp((V - VT)/DeltaT) + sigma sqrt(2 tau_m) xi(t),
%   fires when V reaches vth, is held for tauref and restarts at vre. Its
%   stationary density and flux obey
%     tau_m J = (E0 - V + DeltaT exp((V - VT)/DeltaT)) P - sigma^2 dP/dV,
%   integrated on a grid from vth down to vlb in steps of dV (threshold
%   integration); r0 follows from normalisation.
%
%   Inputs, by position counted from 1, each a number (only the first
%   element is read, as a double: a complex value gives its real part, an
%   integer, logical or single value its value; it is read from the data,
%   so Octave:array-to-scalar never applies, and a sparse array of more
%   than one element is refused). Voltages share one unit (mV, say) and
%   times another (ms, say):
%    1 E0      potential the leak relaxes to, mean input included (voltage)
%    2 sigma   noise amplitude (voltage); the free membrane's standard
%              deviation. Enters only as 1/sigma^2.
%    3 tauref  refractory period (time)
%    4 vre     reset potential (voltage). The reset is felt only if vre
%              lies within dV/100 of a grid voltage vth - k*dV (k >= 0,
%              below the top): choose vth - vre a multiple of dV.
%    5 VT      soft threshold of the exponential term (voltage)
%    6 vth     threshold, top of the grid (voltage)
%    7 DeltaT  slope factor (voltage)
%    8 tau_m   membrane time constant (time)
%    9 vlb     lower bound of the grid (voltage); far enough below vre and
%              E0 that the density there is negligible.
%   10 dV      grid step (voltage), positive; the error is of order dV.
%   The grid has fix((vth - vlb)/dV) + 1 points.
%
%   Output: r0, 1x1, the rate in the reciprocal of the time unit: with
%   times in ms, spikes per ms (kHz); multiply by 1000 for Hz.
%
%   From the parameters of eif_network (ms, mV): E0 = EL + mu_vec and
%   sigma = sigma_vec/sqrt(2*tau_m). The simulator's noise term,
%   sigma_vec*g*sqrt(dt)/tau_m per step, is a diffusion of strength
%   (sigma_vec/tau_m)^2/2 = sigma^2/tau_m.
%
%   Errors (identifier, message after "eif_rate: "):
%    eif_rate:notEnoughInputs  fewer than 10 inputs.
%    eif_rate:tooManyOutputs   more than 1 output asked for.
%    eif_rate:notScalar        an input is empty, holds no number (a cell,
%                              struct or function handle), or is sparse
%                              with more than one element.
%    eif_rate:badGrid          the parameters give no grid: (vth - vlb)/dV
%                              is -1 or less, NaN, infinite, or needs more
%                              than 2^31 points.
%    eif_rate:outOfMemory      the grid's columns (16 bytes a point) and
%                              the output exceed this machine's physical
%                              memory; the message says what was sized and
%                              how many bytes.
%   Warning eif_rate:suspectInput, one per call, naming each input that
%   cannot describe a neuron, with its value: a parameter that is not
%   finite; sigma, tau_m or DeltaT not positive; tauref negative; a grid
%   of a single point; or a vre that lies within dV/100 of no grid point
%   vth - k*dV (k = 0 .. n-2), so that the reset is never felt and r0 is
%   wrong (with vth - vre = 35, dV = 0.03 gives 12.8 Hz where dV = 0.035
%   gives 15.4): choose dV so that (vth - vre)/dV is a whole number. The
%   result is computed all the same (sigma = 0, a zero DeltaT and the like
%   give Inf or NaN). warning('off', 'eif_rate:suspectInput') silences it,
%   warning('error', 'eif_rate:suspectInput') makes it an error.
%
%   Ctrl-C: in Octave a long call stops within a block of grid points and
%   returns nothing; the session goes on. (The MATLAB build runs to the end.)
%
%   Example (rate in Hz of a neuron of eif_network with tau_m = 10 ms):
%     tau_m = 10; EL = -65; mu = 12; sigma_vec = 17.9;
%     r0 = 1000*eif_rate(EL + mu, sigma_vec/sqrt(2*tau_m), 2, -65, -50, ...
%                        -30, 2, tau_m, -100, 0.01)
%
%   See also eif_spectrum, eif_response, eif_network.

%!test
%! % A grid of one point has no density: r0 = 1/tauref.
%! assert(eif_rate(-60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1), 0.5);

%!test
%! % Slower time scale, slower rate: tau_m and tauref doubled halve r0.
%! r1 = eif_rate(-55, 4, 2, -65, -50, -30, 2, 10, -100, 0.05);
%! r2 = eif_rate(-55, 4, 4, -65, -50, -30, 2, 20, -100, 0.05);
%! assert(r2, r1/2);

%!error id=eif_rate:notEnoughInputs eif_rate(1, 2, 3)
