function tests = test_suspect_inputs()
% Warnings that name the real fault of a first day's mistakes: a reset off
% the grid because of the grid's bounds, and no stray warning of eif_rate
% before eif_mean_field's own error; the simulator's steps against T, a
% population input longer than Npop, delays beyond the ring; frequencies
% that look like the other unit.
  tests = {@reset_beyond_the_bounds_is_named_first, @mean_field_without_noise_warns_nothing, ...
           @network_mistakes_that_give_wrong_numbers_are_named, @frequencies_in_the_other_unit_are_named};
end

% One neuron, 1000 ms in 10000 steps of 0.1 ms, as the README's first
% network takes its inputs.
function a = one_neuron()
  a = {1000, 10000, 200, 1, 1, 1, 0.1, 0, 0, 0, [5 5], 10, -65, -30, -65, 2, [0 0], ...
       zeros(1, 0), zeros(1, 0), [0 1], 0, 14, 8, 2, -50, 0, 0, 0, 1e4};
end

function network_mistakes_that_give_wrong_numbers_are_named()
  forgot = one_neuron(); forgot{2} = 1000;           % Nt = T: /dt forgotten
  past = one_neuron(); past{2} = 10002;              % two steps past T
  sweep = one_neuron(); sweep{22} = 6:2:20;          % one population, eight inputs
  delay = one_neuron(); delay{26} = 12; delay{27} = 10;
  cases = {
    forgot, 'Nt (input 1) = 1000 steps end at Nt*dt = 100 ms, more than a step from T: pass Nt = round(T/dt)'
    past,   'Nt (input 1) = 10002 steps end at Nt*dt = 1000.2 ms, more than a step from T'
    sweep,  'mu_vec (input 21) has 8 elements for Npop = 1, and only the first Npop are read: one value per population'
    delay,  'tauDelay (input 25) entry 0 = 12 is above maxDelay = 10, and delays are taken modulo maxDelay+1: it acts as 1'
  };
  for k = 1:size(cases, 1)
    [count, id, text] = warnings_of(@eif_network, cases{k, 1});
    assert(count == 1 && strcmp(id, 'eif_network:suspectInput'), 'case %d: %d warnings %s', k, count, id);
    assert(~isempty(strfind(text, cases{k, 2})), 'case %d: %s', k, text);
  end
  % What they leave alone: the steps within a step of T, a vector as long
  % as Npop, a delay of maxDelay, and taurise, which is read past Npop.
  sound = one_neuron(); sound{2} = 10001; sound{26} = 10; sound{27} = 10; sound{11} = [5 5 5];
  [count, id, text] = warnings_of(@eif_network, sound);
  assert(count == 0 && isempty(id), 'a sound call warned: %s', text);
end

function frequencies_in_the_other_unit_are_named()
  c = {-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.035};
  [count, id, text] = warnings_of(@eif_response, [{[1 50 250]'}, c, {1}]);
  assert(count == 1 && strcmp(id, 'eif_response:suspectInput'), '%d %s', count, id);
  assert(~isempty(strfind(text, ['freqs (input 0) entry 2 = 250 is above 100 cycles per time unit, ' ...
                                  'which is 100 kHz with times in ms'])), text);
  [count, ~, text] = warnings_of(@eif_spectrum, [{[0.01 0.1 100]'}, c, {0.0154}]);
  assert(count == 0, 'kHz up to 100 warned: %s', text);
  [count, id, text] = warnings_of(@eif_spike_spectrum, {[1 2 3], [0 0 0], 0, 0, 10, [5 200], 1});
  assert(count == 1 && strcmp(id, 'eif_spike_spectrum:suspectInput'), '%d %s', count, id);
  assert(~isempty(strfind(text, 'the largest, 200, is above 100 kHz')), text);
  [count, id, text] = warnings_of(@eif_population_spectra, {[1 2 3], [0 0 0], [0 1], 0, 10, [0.005 0.2], 1});
  assert(count == 1 && strcmp(id, 'eif_population_spectra:suspectInput'), '%d %s', count, id);
  assert(~isempty(strfind(text, 'the largest, 0.2, is below 1 Hz')), text);
  [count, ~, text] = warnings_of(@eif_population_spectra, {[1 2 3], [0 0 0], [0 1], 0, 10, [0 100], 1});
  assert(count == 0, 'Hz warned: %s', text);
  net = struct('N', [160 40], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, ...
               'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 22, 'taurise', [1 2], 'p0', 0.05, ...
               'J', [1.5 -4; 3 -4]);
  [count, id, text] = warnings_of(@eif_network_spectra, {net, [0.01 0.05]});
  assert(count == 1 && strcmp(id, 'eif_network_spectra:suspectInput'), '%d %s: %s', count, id, text);
end

% [count, id, text] of the warnings of f(args{:}).
function [count, id, text] = warnings_of(f, args)
  lastwarn('', '');
  printed = evalc('f(args{:});');
  count = numel(regexp(printed, '(?m)^warning: (?!called from)'));
  [text, id] = lastwarn();
end

% eif_rate's worked neuron (vth - vre = 35 mV, dV 0.035 puts the reset on
% the grid); the bound that leaves the reset outside comes first in the
% warning, the grid's own finding after it.
function reset_beyond_the_bounds_is_named_first()
  c = {-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.035};
  below = c; below{9} = -60;
  swapped = c; swapped{4} = -30; swapped{6} = -65;
  cases = {
    below,   'vre (input 3) = -65 lies below vlb = -60, the lower end of the grid, so no grid point can be the reset: lower vlb'
    swapped, 'vre (input 3) = -30 lies above vth = -65, the threshold at the top of the grid, so no grid point can be the reset: are vth and vre swapped?'
  };
  for k = 1:size(cases, 1)
    [count, id, text] = warnings_of(@eif_rate, cases{k, 1});
    assert(count == 1 && strcmp(id, 'eif_rate:suspectInput'), 'case %d: %d warnings, %s', k, count, id);
    cause = strfind(text, cases{k, 2});
    grid = strfind(text, 'lies within dV/100 of no grid point');
    assert(~isempty(cause), 'case %d: %s', k, text);
    assert(~isempty(grid) && cause < grid, 'case %d: the bound is not named first: %s', k, text);
  end
  % The same with the frequency analyses, where vre is input 4.
  args = [{0.01}, below, {1}];
  [count, ~, text] = warnings_of(@eif_response, args);
  assert(count == 1 && ~isempty(strfind(text, 'vre (input 4) = -65 lies below vlb = -60')), text);
  % A reset on the grid's span but between its points: the grid's finding only.
  off = c; off{10} = 0.03;
  [~, ~, text] = warnings_of(@eif_rate, off);
  assert(isempty(strfind(text, 'vlb =')) && isempty(strfind(text, 'vth =')), text);
  assert(~isempty(strfind(text, 'lies within dV/100 of no grid point')), text);
end

function mean_field_without_noise_warns_nothing()
  net = struct('N', [160 40], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, ...
               'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 0, 'taurise', [1 2], 'p0', 0, ...
               'J', [1.5 -4; 3 -4]);
  lastwarn('', '');
  printed = '';
  try
    printed = evalc('eif_mean_field(net);');
    error('test:noError', 'no error');
  catch err
    assert(err.identifier, 'eif_mean_field:noNoise');
  end
  [message, id] = lastwarn();
  assert(isempty(id) && isempty(message), 'warned before the error: %s', message);
  assert(isempty(printed));
end
