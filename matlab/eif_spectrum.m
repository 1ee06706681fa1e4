%EIF_SPECTRUM  Spike-train power spectrum of an EIF neuron by threshold integration (your units: frequencies in kHz with ms).
%   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0)
%   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0, 'Threads', k)
%
%   The power spectrum of the spike train of the white-noise driven EIF
%   neuron of eif_rate at each frequency of freqs:
%     S(f) = r0 (1 + 2 Re(F/(1 - F))),
%   with F the Fourier transform of the interspike-interval density at
%   2 pi f, from two threshold-integration sweeps per frequency. S tends to
%   r0 at high frequencies; at f = 0 the result is NaN (the DC peak).
%
%   Inputs, by position COUNTED FROM 0 as the error messages count them:
%    0 freqs   frequencies, an N x 1 or 1 x N real double vector (or a
%              scalar), in cycles per time unit: kHz when times are in ms.
%              Any sign and order; each is computed on its own.
%    1..10     E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV:
%              the neuron and its grid, exactly as inputs 0..9 of eif_rate:
%              numbers, or arrays that broadcast to several cells (with
%              input 11 among them).
%   11 r0      stationary rate of the same neuron, as eif_rate returns it
%              (reciprocal time unit, e.g. spikes per ms), a number or an
%              array that broadcasts with the cell's (the rates eif_rate
%              gives for the same arrays). The result is proportional to it.
%
%   Output: S, N x 1 real (a column whatever the orientation of freqs), in
%   the unit of r0. With arrays among inputs 1 to 11: one column per cell,
%   N x C for a row or column of C cells, N x m x n x ... for cells of
%   shape m x n x ...; each column the same bits as the call with that
%   cell's numbers. An empty freqs of 0 x 1 or 1 x 0 gives a 0 x 1 result;
%   [] (0 x 0) has neither one row nor one column and is refused (badSize).
%
%   Every frequency is computed to the grid's accuracy: the sweep holds its
%   problems by powers of two, so quiet neurons (small sigma, long tau_m)
%   give finite results up to 10^3 kHz and beyond, where S equals r0 to
%   double precision. What remains at high frequency is the discretisation
%   error of dV, first order in dV and growing with f (see eif_response);
%   halve dV to see whether a result has converged.
%
%   Compared with a simulation: the periodogram of a spike train,
%   |sum_k exp(-2i pi f t_k)|^2 / Tw over a window of length Tw, has
%   expectation S(f) (times in ms, r0 in spikes per ms). See examples/.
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
%   Errors (identifier, message after "eif_spectrum: "):
%    eif_spectrum:notEnoughInputs  fewer than 12 inputs.
%    eif_spectrum:tooManyOutputs   more than 1 output asked for.
%    eif_spectrum:notDouble        freqs is not a full double array (it
%                                  may be complex; its real part is used).
%    eif_spectrum:badSize          "Frequency vector should be a Nx1
%                                  vector." when freqs has neither one
%                                  row nor one column.
%    eif_spectrum:notScalar        an input 1 to 11 is empty, holds no
%                                  number (a cell, struct or function
%                                  handle), or is sparse with more than
%                                  one element.
%    eif_spectrum:badShape         two arrays among inputs 1 to 11 whose
%                                  sizes differ in a dimension where
%                                  neither is 1.
%    eif_spectrum:badGrid          the parameters of a cell give no grid
%                                  (see eif_rate).
%    eif_spectrum:badThreads       k is not a whole number in 1 .. 256.
%    eif_spectrum:missingThreads   'Threads' is the last input.
%    eif_spectrum:unknownOption    an input from input 12 on is no option name.
%    eif_spectrum:outOfMemory      the grid's scratch columns and the output
%                                  exceed this machine's physical memory;
%                                  the message says what was sized and
%                                  how many bytes.
%   Warning eif_spectrum:suspectInput, one per call: as for eif_rate, a
%   frequency that is not finite, and a largest |frequency| above 100
%   (100 kHz with times in ms: Hz given for kHz, most likely). The results are computed all the
%   same.
%
%   Ctrl-C: in Octave a long call stops at the next frequency or block of
%   grid points and returns nothing; the session goes on. (The MATLAB build
%   runs to the end.)
%
%   Example (a neuron of eif_network, times in ms, result in Hz):
%     c = {-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.01};
%     r0 = eif_rate(c{:});                    % spikes per ms
%     f = (1:100)'/1000;                         % 1..100 Hz, in kHz
%     S = 1000*eif_spectrum(f, c{:}, r0);     % Hz
%     plot(1000*f, S)
%   Three inputs E0 at once (100 x 3), each with its own rate:
%     E0 = [-56 -53 -50];
%     r0 = eif_rate(E0, c{2:end});
%     S = 1000*eif_spectrum(f, E0, c{2:end}, r0, 'Threads', 4);
%
%   See also eif_rate, eif_response, eif_network.

%!test
%! % One grid point: no sweep, every value equals r0.
%! assert(eif_spectrum([0.1; 0.2], -60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1, 0.04), ...
%!        [0.04; 0.04]);

%!test
%! assert(size(eif_spectrum(zeros(0, 1), -60, 3, 2, -65, -50, -30, 2, 10, -100, 0.1, 1)), [0 1]);

%!test
%! % A quiet neuron at 300 kHz: finite, the rate itself.
%! c = {-55, 0.5, 2, -65, -50, -30, 2, 40, -80, 0.01};
%! r0 = eif_rate(c{:});
%! assert(eif_spectrum(300, c{:}, r0), r0, 1e-12*r0);

%!test
%! % A column of cells with their own rates: one column per cell.
%! c = {-55, 4, 2, -65, -50, -30, 2, 10, -100, 0.05};
%! E0 = [-58; -55];
%! r0 = eif_rate(E0, c{2:end});
%! S = eif_spectrum([0.01; 0.1], E0, c{2:end}, r0);
%! assert(size(S), [2 2]);
%! assert(S(:, 1), eif_spectrum([0.01; 0.1], -58, c{2:end}, r0(1)));

%!error <Frequency vector should be a Nx1 vector.> ...
%!   eif_spectrum(ones(2, 3), -60, 3, 2, -65, -50, -30, 2, 10, -100, 0.1, 1)
