function tests = test_help()
% help <plug-in> finds the help text beside the binary, and the text names
% what a caller needs: the messages and identifiers, every input of
% eif_network by its position.
  tests = {@help_beside_each_plugin, @network_help_lists_all_inputs, ...
           @calls_go_to_the_plugins, @self_tests_in_the_help_files_pass};
end

function help_beside_each_plugin()
  cases = {
    'eif_network',  'EIF_NETWORK  Simulate a network', ...
        {'eif_network:badSize', 'eif_network:vtInit', 'vT initialization failed', ...
         'eif_network:maxSpikes', 'Maximum number of spikes reached, simulation terminated.', ...
         'wind should be (Ntot+1)x1 or 1x(Ntot+1)', 'eif_network:notEnoughInputs', ...
         '''Seed''', '''Progress''', 'eif_network:unknownOption', 'eif_network:badSeed', ...
         'eif_network:missingSeed', 'eif_network:badProgress'}
    'eif_sweep',    'EIF_SWEEP  Run eif_network once per seed', ...
        {'pararrayfun', 'parfor', 'eif_sweep:badSeeds', 'eif_sweep:modeUnavailable'}
    'eif_rate',     'EIF_RATE  Stationary firing rate', ...
        {'eif_rate:badGrid', 'eif_rate:notScalar', 'eif_rate:notEnoughInputs'}
    'eif_spectrum', 'EIF_SPECTRUM  Spike-train power spectrum', ...
        {'eif_spectrum:badSize', 'Frequency vector should be a Nx1', 'eif_spectrum:badGrid'}
    'eif_response', 'EIF_RESPONSE  Linear rate response', ...
        {'eif_response:badSize', 'Frequency vector should be a Nx1', 'eif_response:badGrid'}
  };
  % Every plug-in has its help text, with an H1 line that names it.
  for name = eif_plugins()
    text = get_help_text(name{1});
    assert(strncmp(strtrim(text), [upper(name{1}) '  '], numel(name{1}) + 2), ...
           sprintf('help %s starts with %s', name{1}, strtok(strtrim(text), char(10))));
  end
  for c = 1:size(cases, 1)
    text = get_help_text(cases{c, 1});
    assert(strncmp(strtrim(text), cases{c, 2}, numel(cases{c, 2})), ...
           sprintf('help %s starts with %s', cases{c, 1}, strtok(strtrim(text), char(10))));
    needed = cases{c, 3};
    for k = 1:numel(needed)
      assert(~isempty(strfind(text, needed{k})), sprintf('help %s lacks "%s"', cases{c, 1}, needed{k}));
    end
  end
end

function network_help_lists_all_inputs()
  names = {'T', 'Nt', 'Tburn', 'Npop', 'Ntot', 'Ncells', 'dt', 'rates0', 'p0', 'J', ...
           'taurise', 'tau_m', 'EL', 'vth', 'vre', 'tauref', 'wind', 'wpost', 'wval', ...
           'pinds', 'spare', 'mu_vec', 'sigma_vec', 'DeltaT', 'VT', 'tauDelay', 'maxDelay', ...
           'sigma_common', 'maxns'};
  text = get_help_text('eif_network');
  % By the position the error messages give, counted from 0.
  for k = 1:numel(names)
    pattern = sprintf('\\n\\s*%d %s\\s', k - 1, names{k});
    assert(~isempty(regexp(text, pattern, 'once')), sprintf('input %d (%s) is not listed', k - 1, names{k}));
  end
end

function calls_go_to_the_plugins()
  % The help file beside each binary must never run in its place.
  names = eif_plugins();
  for k = 1:numel(names)
    assert(exist(names{k}), 3);
  end
  assert(eif_rate(-60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1), 0.5);
end

function self_tests_in_the_help_files_pass()
% The %!test blocks after each help text (Octave's "test name").
  for name = eif_plugins()
    [passed, total] = test(name{1}, 'quiet', stdout);
    assert(total > 0 && passed == total, sprintf('test %s: %d of %d passed', name{1}, passed, total));
  end
end
