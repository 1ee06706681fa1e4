function tests = test_suspect_inputs()
% Warnings that name the real fault of a first day's mistakes: a reset off
% the grid because of the grid's bounds, and no stray warning of eif_rate
% before eif_mean_field's own error.
  tests = {@reset_beyond_the_bounds_is_named_first, @mean_field_without_noise_warns_nothing};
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
