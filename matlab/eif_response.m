%EIF_RESPONSE  Linear rate response of an EIF neuron to a modulated input (your units: frequencies in kHz with ms).
%   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1)
%   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1, 'Threads', k)
%
%   The white-noise driven EIF neuron of eif_rate, with E0 replaced by
%   E0 + E1 cos(2 pi f t), fires at r0 (1 + Re(r1 exp(2i pi f t))) to
%   first order in E1. eif_response returns the complex r1 for each f of
%   freqs, by threshold integration: the rate modulation RELATIVE to the
%   stationary rate r0 (multiply by r0 for the modulation of the rate
%   itself). abs(r1) is the gain, angle(r1) the phase (negative: the rate
%   lags the input).
%
%   Inputs, by position COUNTED FROM 0 as the error messages count them:
%    0 freqs   frequencies, an N x 1 or 1 x N real double vector (or a
%              scalar), in cycles per time unit: kHz when times are in ms.
%    1..10     E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV:
%              the neuron and its grid, exactly as inputs 0..9 of eif_rate:
%              numbers, or arrays that broadcast to several cells (with
%              input 11 among them).
%   11 E1      amplitude of the modulation of E0 (voltage), a number or an
%              array that broadcasts with the cell's. The result is linear
%              in E1.
%
%   Output: r1, N x 1 complex (a column whatever the orientation of freqs);
%   dimensionless per unit rate. With arrays among inputs 1 to 11: one
%   column per cell, N x C for a row or column of C cells, N x m x n x ...
%   for cells of shape m x n x ...; each column the same bits as the call
%   with that cell's numbers. A negative frequency gives the complex
%   conjugate; f = 0 gives NaN (use a small f for the static limit, which
%   tends to E1 * (d r0/d E0) / r0). An empty freqs of 0 x 1 or 1 x 0 gives a 0 x 1 result;
%   [] (0 x 0) has neither one row nor one column and is refused (badSize).
%
%   Every frequency is computed to the grid's accuracy: the sweep holds its
%   problems by powers of two, so quiet neurons (small sigma, long tau_m)
%   give finite results up to 10^3 kHz and beyond. At high frequency r1
%   tends to 1/(2i pi f tau_m DeltaT) plus exp((VT - vth)/DeltaT)/DeltaT
%   (per unit E1), the term of the finite threshold. What remains there is
%   the discretisation error of dV, first order in dV and growing with f:
%   with dV = 0.01 mV the 1/f part is within 1% up to about 100 kHz, but off
%   by 4% (sigma 4 mV, tau_m 10 ms) to 64% (sigma 0.5 mV, tau_m 40 ms) at
%   10^3 kHz. Halve dV to see whether a result has converged.
%
%   For a current modulation in eif_network: mu_vec enters as E0 = EL +
%   mu_vec, so E1 is the amplitude of a modulation of mu_vec (mV).
%
%   Option from input 12 on, after the 12 inputs (name-value; the name
%   exactly, in any case; its errors name its input in the same count):
%    'Threads', k  use up to k threads (a whole number 1 .. 256; default 1,
%                  the calling thread alone). Frequencies are swept 8 at
%                  a time in the processor's vector lanes; each thread
%                  takes the next group of 8, and a thread is started only
%                  for two groups or more, so k above ceil(numel(freqs)/8)/2
%                  adds nothing. With several cells, the cells go to the
%                  threads instead, each thread taking the next cell not
%                  yet taken. The result is the same to the last bit for
%                  every k and every processor.
%
%   Errors (identifier, message after "eif_response: "):
%    eif_response:notEnoughInputs  fewer than 12 inputs.
%    eif_response:tooManyOutputs   more than 1 output asked for.
%    eif_response:notDouble        freqs is not a full double array (it
%                                  may be complex; its real part is used).
%    eif_response:badSize          "Frequency vector should be a Nx1
%                                  vector." when freqs has neither one
%                                  row nor one column.
%    eif_response:notScalar        an input 1 to 11 is empty, holds no
%                                  number (a cell, struct or function
%                                  handle), or is sparse with more than
%                                  one element.
%    eif_response:badShape         two arrays among inputs 1 to 11 whose
%                                  sizes differ in a dimension where
%                                  neither is 1.
%    eif_response:badGrid          the parameters of a cell give no grid
%                                  (see eif_rate).
%    eif_response:badThreads       k is not a whole number in 1 .. 256.
%    eif_response:missingThreads   'Threads' is the last input.
%    eif_response:unknownOption    an input from input 12 on is no option name.
%    eif_response:outOfMemory      the grid's scratch columns and the output
%                                  exceed this machine's physical memory;
%                                  the message says what was sized and
%                                  how many bytes.
%   Warning eif_response:suspectInput, one per call: as for eif_rate, a
%   frequency that is not finite, and a largest |frequency| above 100
%   (100 kHz with times in ms: Hz given for kHz, most likely). The results are computed all the
%   same.
%
%   Ctrl-C: in Octave a long call stops at the next frequency or block of
%   grid points and returns nothing; the session goes on. (The MATLAB build
%   runs to the end.)
%
%   Example (gain in Hz per mV of a neuron firing at r0):
%     c = {-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.01};
%     r0 = 1000*eif_rate(c{:});                    % Hz
%     f = logspace(0, 3, 50)'/1000;                   % 1 Hz .. 1 kHz, in kHz
%     r1 = eif_response(f, c{:}, 1);               % per mV
%     loglog(1000*f, r0*abs(r1))                      % Hz per mV
%   The gains of three inputs E0 at once (50 x 3), on 4 threads:
%     r1 = eif_response(f, [-56 -53 -50], c{2:end}, 1, 'Threads', 4);
%
%   See also eif_rate, eif_spectrum, eif_network.

%!test
%! % One grid point: no sweep, the result is -0 + 0i.
%! r = eif_response(0.1, -60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1, 1);
%! assert(r, 0);

%!test
%! % Linear in E1, and a row of frequencies gives a column.
%! c = {-55, 4, 2, -65, -50, -30, 2, 10, -100, 0.05};
%! r1 = eif_response([0.01 0.02], c{:}, 1);
%! r2 = eif_response([0.01; 0.02], c{:}, 2);
%! assert(size(r1), [2 1]);
%! assert(r2, 2*r1);

%!test
%! % A quiet neuron at 300 kHz: finite and near its high-frequency limit.
%! c = {-55, 0.5, 2, -65, -50, -30, 2, 40, -80, 0.01};
%! r = eif_response(300, c{:}, 1);
%! assert(real(r), exp(-10)/2, 1e-3*exp(-10)/2);
%! assert(imag(r)*2*pi*300*40*2, -1, 0.1);

%!test
%! % A row of cells: one column per cell, each its own call.
%! c = {-55, 4, 2, -65, -50, -30, 2, 10, -100, 0.05};
%! r = eif_response([0.01; 0.1], [-58 -55], c{2:end}, [1 2]);
%! assert(size(r), [2 2]);
%! assert(r(:, 2), eif_response([0.01; 0.1], c{:}, 2));

%!error id=eif_response:badShape ...
%!   eif_response(0.1, [-60 -55 -50], 3, 2, -65, -50, -30, 2, 10, -100, 0.1, [1 2])

%!error <Frequency vector should be a Nx1 vector.> ...
%!   eif_response(ones(2, 3), -60, 3, 2, -65, -50, -30, 2, 10, -100, 0.1, 1)
