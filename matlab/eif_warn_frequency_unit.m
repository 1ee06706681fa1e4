function eif_warn_frequency_unit(component, freqs, unit)
%EIF_WARN_FREQUENCY_UNIT  Warn of a frequency vector that looks like the other unit (Hz or kHz).
%   eif_warn_frequency_unit(component, freqs, unit) gives the warning
%   <component>:suspectInput when the largest |freqs| looks like the other
%   of the toolkit's two frequency units:
%     unit 'kHz'  (the analyses and eif_spike_spectrum, cycles per ms):
%                 above 100, i.e. above 100 kHz: Hz given by mistake.
%     unit 'Hz'   (the network theory and eif_population_spectra): below
%                 1 Hz while not 0: kHz given by mistake.
%   Nothing else is changed; the caller computes as asked. Frequencies
%   that are not finite are left to the caller.
%
%   See also eif_spike_spectrum, eif_network_spectra, eif_population_spectra.
  f = abs(double(freqs(:)));
  f = f(isfinite(f));
  if isempty(f)
    return;
  end
  largest = max(f);
  switch unit
    case 'kHz'
      if largest > 100
        warning([component ':suspectInput'], ['freqs: the largest, %g, is above 100 kHz; %s takes ' ...
                 'frequencies in kHz (cycles per ms): 100 Hz is 0.1'], largest, component);
      end
    case 'Hz'
      if largest > 0 && largest < 1
        warning([component ':suspectInput'], ['freqs: the largest, %g, is below 1 Hz; %s takes ' ...
                 'frequencies in Hz: 100 Hz is 100, not 0.1'], largest, component);
      end
  end
end
