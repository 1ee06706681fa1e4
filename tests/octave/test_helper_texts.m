function tests = test_helper_texts()
% What the helpers' help texts promise: the units in the first line, an
% example that runs as written, the demo's count of its runs; and the
% folders the examples write stay out of git.
  tests = {@units_in_the_first_line, @population_spectra_example_runs_as_written, ...
           @demo_help_counts_its_runs, @job_array_results_are_ignored_by_git};
end

% Each help's H1 line names the units its function works in: the network
% side in ms and Hz, the spike-spectrum estimate in kHz like the analyses.
function units_in_the_first_line()
  cases = {
    'eif_network',            '(ms, mV; rates in Hz)'
    'eif_simulate',           '(ms, mV; rates in Hz)'
    'eif_mean_field',         '(ms, mV; rates in Hz)'
    'eif_network_spectra',    '(frequencies and spectra in Hz)'
    'eif_population_spectra', '(ms; Hz)'
    'eif_spike_spectrum',     '(ms; frequencies in kHz, spectra in spikes per ms)'
    'eif_check_network',      '(ms, mV, mV ms)'
    'eif_synapses_random',    '(weights in mV ms)'
    'eif_synapses_from_weights', '(weights in mV ms)'
    'eif_sweep',              '(ms; rates in Hz)'
  };
  for k = 1:size(cases, 1)
    first = strtok(strtrim(get_help_text(cases{k, 1})), char(10));
    assert(~isempty(strfind(first, cases{k, 2})), 'help %s starts: %s', cases{k, 1}, first);
  end
end

% The example of help eif_population_spectra needs nothing defined before
% it, and its fourth output is the real power, the diagonal of S.
function population_spectra_example_runs_as_written()
  code = help_example('eif_population_spectra');
  set(0, 'defaultfigurevisible', 'off');
  if isempty(getenv('DISPLAY'))
    warning('off', 'Octave:gnuplot-graphics');
    graphics_toolkit('gnuplot');
  end
  closer = onCleanup(@() close('all'));
  eval(code);
  assert(isreal(power) && isequal(size(power), [2 numel(f)]));
  for i = 1:2
    assert(isequal(power(i, :), real(reshape(S(i, i, :), 1, []))));
    assert(all(imag(S(i, i, :)) == 0));
  end
  % Estimate and theory agree roughly (the tests of the theory hold them
  % to their errors): E within a factor 1.5 on the average over f.
  ratio = mean(power(1, :)) / mean(real(squeeze(Sth(1, 1, :))));
  assert(ratio > 2/3 && ratio < 1.5, 'simulated over theory: %.2f', ratio);
end

function demo_help_counts_its_runs()
  examples = fullfile(toolkit_root(), 'examples');
  addpath(examples);
  remover = onCleanup(@() rmpath(examples));
  text = get_help_text('eif_demo');
  assert(~isempty(strfind(text, 'Four runs of eif_network')), 'help eif_demo does not say four runs');
  items = regexp(text, '\n\s+(\d)\. ', 'tokens');
  assert(strjoin(cellfun(@(c) c{1}, items, 'UniformOutput', false), ''), '1234');
end

function job_array_results_are_ignored_by_git()
  lines = strsplit(fileread(fullfile(toolkit_root(), '.gitignore')), "\n");
  assert(any(strcmp(lines, '/results/')), '.gitignore lacks /results/');
end

function root = toolkit_root()
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
end

% The indented lines after "Example" in a help text, without their "%".
function code = help_example(name)
  text = get_help_text(name);
  at = regexp(text, '\n\s*Example[^\n]*\n', 'end', 'once');
  assert(~isempty(at), 'help %s has no example', name);
  lines = strsplit(text(at + 1:end), "\n");
  body = {};
  for k = 1:numel(lines)
    if isempty(regexp(lines{k}, '^\s{4,}\S', 'once'))
      break;
    end
    body{end + 1} = strtrim(lines{k});
  end
  code = strjoin(body, "\n");
end
