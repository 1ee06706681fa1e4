%EIF_RATE  Stationary firing rate of an EIF neuron by threshold integration (your units: kHz with ms).
%   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
%   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, 'Threads', k)
%
%   The exponential integrate-and-fire neuron driven by white noise,
%     tau_m dV/dt = E0 - V + DeltaT exp((V - VT)/DeltaT) + sigma sqrt(2 tau_m) xi(t),
%   fires when V reaches vth, is held for tauref and restarts at vre. Its
%   stationary density and flux obey
%     tau_m J = (E0 - V + DeltaT exp((V - VT)/DeltaT)) P - sigma^2 dP/dV,
%   integrated on a grid from vth down to vlb in steps of dV (threshold
%   integration); r0 follows from normalisation.
%
%   Inputs, by position COUNTED FROM 0 as the error messages count them,
%   each a number or an array of
%   numbers, read as doubles (a complex value gives its real part, an
%   integer, logical or single value its value; they are read from the
%   data, so Octave:array-to-scalar never applies; an empty array, and a
%   sparse one of more than one element, are refused). Arrays broadcast
%   against each other and against numbers as MATLAB's implicit expansion
%   does: in each dimension their sizes agree, or one of them is 1 (a row
%   E0 and a column sigma give a matrix of cells). Each element of the
%   result is the rate of its own cell, the same bits as the call with
%   that cell's numbers. Voltages share one unit (mV, say) and times
%   another (ms, say):
%    0 E0      potential the leak relaxes to, mean input included (voltage)
%    1 sigma   noise amplitude (voltage); the free membrane's standard
%              deviation. Enters only as 1/sigma^2.
%    2 tauref  refractory period (time)
%    3 vre     reset potential (voltage). The reset is felt only if vre
%              lies within dV/100 of a grid voltage vth - k*dV (k >= 0,
%              below the top): choose vth - vre a multiple of dV.
%    4 VT      soft threshold of the exponential term (voltage)
%    5 vth     threshold, top of the grid (voltage)
%    6 DeltaT  slope factor (voltage)
%    7 tau_m   membrane time constant (time)
%    8 vlb     lower bound of the grid (voltage); far enough below vre and
%              E0 that the density there is negligible.
%    9 dV      grid step (voltage), positive; the error is of order dV.
%   The grid has fix((vth - vlb)/dV) + 1 points.
%
%   Output: r0, the rate in the reciprocal of the time unit: with times in
%   ms, spikes per ms (kHz); multiply by 1000 for Hz. 1x1 for numbers,
%   else of the shape the arrays broadcast to.
%
%   Option from input 10 on, after the 10 inputs (name-value; the name
%   exactly, in any case; its errors name its input in the same count):
%    'Threads', k  compute the cells on up to k threads (a whole number
%                  1 .. 256; default 1, the calling thread alone), each
%                  thread taking the next cell not yet taken. The result is
%                  the same to the last bit for every k; with one cell, k
%                  changes nothing.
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
%    eif_rate:badShape         two arrays whose sizes differ in a dimension
%                              where neither is 1; the message names both.
%    eif_rate:badGrid          the parameters of a cell give no grid:
%                              (vth - vlb)/dV is -1 or less, NaN, infinite,
%                              or needs more than 2^31 points (the first
%                              such cell, by its values).
%    eif_rate:unknownOption    an input from input 10 on is no option name
%                              ('Thread' is none: names are whole).
%    eif_rate:badThreads       k is not a whole number in 1 .. 256.
%    eif_rate:missingThreads   'Threads' is the last input.
%    eif_rate:outOfMemory      the grid's columns (16 bytes a point, per
%                              thread) and the output exceed this machine's
%                              physical memory; the message says what was
%                              sized and how many bytes.
%   Warning eif_rate:suspectInput, one per call, naming each input that
%   cannot describe a neuron, with its value: a parameter that is not
%   finite (an element of an array by its entry, counted from 0, once
%   however many cells it broadcasts to); sigma, tau_m or DeltaT not positive; tauref negative; a grid
%   of a single point; or a vre that lies within dV/100 of no grid point
%   vth - k*dV (k = 0 .. n-2), so that the reset is never felt and r0 is
%   wrong (with vth - vre = 35, dV = 0.03 gives 12.8 Hz where dV = 0.035
%   gives 15.4): choose dV so that (vth - vre)/dV is a whole number. When
%   the grid's bounds are the cause, that comes first: a vre below vlb (the
%   grid's lower end), or above vth (vth and vre swapped). The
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
%   A rate-versus-input curve in one call (a row of 31 cells, on 4 threads):
%     mu = 0:30;
%     curve = 1000*eif_rate(EL + mu, sigma_vec/sqrt(2*tau_m), 2, -65, -50, ...
%                           -30, 2, tau_m, -100, 0.01, 'Threads', 4);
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

%!test
%! % A row of E0 and a column of sigma: a matrix of cells, each its own call.
%! r = eif_rate([-60 -55], [3; 5], 2, -65, -50, -30, 2, 10, -100, 0.05);
%! assert(size(r), [2 2]);
%! assert(r(2, 1), eif_rate(-60, 5, 2, -65, -50, -30, 2, 10, -100, 0.05));

%!error id=eif_rate:notEnoughInputs eif_rate(1, 2, 3)
%!error id=eif_rate:badShape eif_rate([1 2 3], [1 2], 2, -65, -50, -30, 2, 10, -100, 0.05)
%!error id=eif_rate:unknownOption eif_rate(-55, 4, 2, -65, -50, -30, 2, 10, -100, 0.05, 'Thread', 2)
