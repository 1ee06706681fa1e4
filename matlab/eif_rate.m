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
%   integer, logical or single value its value). Voltages share one unit
%   (mV, say) and times another (ms, say):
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
%    eif_rate:notScalar        an input is empty or holds no number (a
%                              cell, struct or function handle).
%    eif_rate:badGrid          the parameters give no grid: (vth - vlb)/dV
%                              is -1 or less, NaN, infinite, or needs more
%                              than 2^31 points.
%   Nothing else is checked: sigma = 0, a zero DeltaT and the like give
%   Inf or NaN.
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
