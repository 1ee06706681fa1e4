function tests = test_helper_texts()
% What the helpers' help texts promise: the units in the first line, an
% example that runs as written, the demo's count of its runs; and the
% folders the examples write stay out of git.
  tests = {@units_in_the_first_line, @population_spectra_example_runs_as_written, ...
           @demo_help_counts_its_runs, @job_array_results_are_ignored_by_git, ...
           @plugin_helps_number_inputs_as_the_messages_do};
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
    'eif_rate',               '(your units: kHz with ms)'
    'eif_response',           '(your units: frequencies in kHz with ms)'
    'eif_spectrum',           '(your units: frequencies in kHz with ms)'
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

% Every input of a plug-in's table, whose position and name the refusals
% print, is listed in its help under that position, counted from 0 as the
% help says once; and real refusals name inputs and options so.
function plugin_helps_number_inputs_as_the_messages_do()
  tables = eif_input_tables();
  cell_names = 'E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV';
  for name = eif_plugins()
    text = get_help_text(name{1});
    assert(numel(strfind(text, 'by position COUNTED FROM 0')) == 1, 'help %s does not say once how it counts', name{1});
    for entry = tables.(name{1})
      listed = entry.name;
      if strcmp(listed, 'rates')
        listed = 'rates0';                 % the help's name of eif_network's input 7
      end
      alone = regexp(text, sprintf('\\n%%?\\s*%d %s\\s', entry.position, listed), 'once');
      grouped = any(strcmp(listed, strsplit(cell_names, ', '))) && ...
                ~isempty(strfind(text, sprintf('1..10     %s', cell_names)));
      assert(~isempty(alone) || grouped, 'help %s does not list %s as input %d', name{1}, listed, entry.position);
    end
  end
  cell_args = {-60, 3, 2, -65, -50, -30, 2, 10, -100, 0.1};
  network = {400, 4000, 0, 1, 1, 0, 0.1, 0, 0, 0, [5 5], 10, -65, -50, -65, 2, [0 0], ...
             zeros(1, 0), zeros(1, 0), [0 1], [], 14, 8, 2, -55, 0, 0, 0, NaN};
  cases = {
    @() eif_network(network{:}),                     'eif_network', 'maxns (input 28)', '28 maxns'
    @() eif_rate(cell_args{1:8}, {}, 0.1),           'eif_rate', 'vlb (input 8)', '8 vlb'
    @() eif_response(0.01, cell_args{:}, {}),        'eif_response', 'E1 (input 11)', '11 E1'
    @() eif_spectrum({}, cell_args{:}, 0.01),        'eif_spectrum', 'freqs (input 0)', '0 freqs'
    @() eif_rate(cell_args{:}, 'Threads'),           'eif_rate', 'option Threads (input 10)', 'from input 10 on'
    @() eif_spectrum(0.01, cell_args{:}, 0.01, 'Threads'), 'eif_spectrum', 'option Threads (input 12)', 'from input 12 on'
    @() eif_network(network{1:28}, 1000, 'Seed'),    'eif_network', 'option Seed (input 29)', 'from input 29 on'
  };
  for k = 1:size(cases, 1)
    try
      cases{k, 1}();
      error('test:noError', 'case %d: no error', k);
    catch err
      assert(~isempty(strfind(err.message, cases{k, 3})), 'case %d: %s', k, err.message);
    end
    text = get_help_text(cases{k, 2});
    assert(~isempty(strfind(text, cases{k, 4})), 'help %s lacks "%s"', cases{k, 2}, cases{k, 4});
  end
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
