function tests = test_eif_rate()
  tests = {@one_point_grid_is_refractory_only, @typical_cell_gives_a_real_scalar, ...
           @doubling_both_times_halves_the_rate, @refuses_too_few_inputs, ...
           @reads_scalars_as_the_host_converts_them, @refuses_scalars_that_hold_no_number, ...
           @refuses_parameters_without_a_grid, ...
           @inputs_are_refused_as_described};
end

function c = typical_cell()
  % mV and ms: about 12 spikes/s.
  c = {-55, 5, 2, -65, -50, -10, 2, 10, -100, 0.1};
end

function one_point_grid_is_refractory_only()
  % (vth - vlb)/dV = 0.5 truncates to 0: no density, r0 = 1/tauref.
  assert(eif_rate(-60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1), 0.5);
  assert(eif_rate(-60, 3, 0, -65, -50, -30, 2, 10, -30.5, 1), Inf);
end

function typical_cell_gives_a_real_scalar()
  c = typical_cell();
  r0 = eif_rate(c{:});
  assert(isa(r0, 'double') && isreal(r0) && isequal(size(r0), [1 1]));
  assert(r0 > 0.005 && r0 < 0.05);
  % Inputs past the tenth are options, as in the other analyses.
  assert(eif_rate(c{:}, 'Threads', 2), r0);
  assert_error(@() eif_rate(c{:}, 'ignored'), 'eif_rate:unknownOption', ...
               'input 10: unknown option ''ignored''; the options are Threads');
end

function doubling_both_times_halves_the_rate()
  c = typical_cell();
  slow = c;
  slow{3} = 2 * c{3};
  slow{8} = 2 * c{8};
  assert(eif_rate(slow{:}), eif_rate(c{:}) / 2);
end

function refuses_too_few_inputs()
  assert_error(@() eif_rate(1, 2, 3), 'eif_rate:notEnoughInputs', '10 inputs are needed, 3 were given');
end

function reads_scalars_as_the_host_converts_them()
  % Input (from 0), the value as passed, the double it is read as.
  cases = {2, int32(2),         2; ...
           1, single(5),        5; ...
           6, true,             1; ...
           9, single(0.1),      double(single(0.1)); ...
           3, -65 + 3i,         -65; ...
           0, int8(-55),        -55; ...
           7, sparse(10),       10; ...
           0, 'x',              120};
  for k = 1:size(cases, 1)
    c = typical_cell();
    c{cases{k, 1} + 1} = cases{k, 2};
    expected = typical_cell();
    expected{cases{k, 1} + 1} = cases{k, 3};
    assert(isequal(eif_rate(c{:}), eif_rate(expected{:})), 'case %d', k);
  end
  % An array broadcasts (test_analysis_arrays): its first cell is its first element.
  c = typical_cell();
  c{5} = [-50 -48; -52 -49];
  r = eif_rate(c{:});
  assert(isequal(size(r), [2 2]) && isequal(r(1), eif_rate(typical_cell(){:})));
end

function refuses_scalars_that_hold_no_number()
  cases = {1, [],                 'sigma (input 1) must be a numeric scalar; it is empty'; ...
           9, zeros(0, 1, 'int32'), 'dV (input 9) must be a numeric scalar; it is empty'; ...
           4, '',                 'VT (input 4) must be a numeric scalar; it is empty'; ...
           0, {-55},              'E0 (input 0) must be a numeric scalar; it is a cell array'; ...
           3, struct('v', -65),   'vre (input 3) must be a numeric scalar; it is a struct'; ...
           7, @sin,               'tau_m (input 7) must be a numeric scalar; it is a function handle'; ...
           2, containers.Map(),   'tauref (input 2) must be a numeric scalar; it is of an unsupported class'};
  for k = 1:size(cases, 1)
    c = typical_cell();
    c{cases{k, 1} + 1} = cases{k, 2};
    assert_error(@() eif_rate(c{:}), 'eif_rate:notScalar', cases{k, 3});
  end
  % Of two such inputs the first is reported, before the grid is looked at.
  c = typical_cell();
  c{8} = {};
  c{4} = [];
  c{9} = 1e6;
  assert_error(@() eif_rate(c{:}), 'eif_rate:notScalar', 'vre (input 3) must be a numeric scalar; it is empty');
end

function refuses_parameters_without_a_grid()
  c = typical_cell();
  c{9} = 0;  % vlb above vth
  assert_error(@() eif_rate(c{:}), 'eif_rate:badGrid', ...
               ['no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 ' ...
                '(vth = -10, vlb = 0, dV = 0.1)']);
  c = typical_cell();
  c{10} = 0;
  assert_error(@() eif_rate(c{:}), 'eif_rate:badGrid', ...
               ['no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 ' ...
                '(vth = -10, vlb = -100, dV = 0)']);
end

% Every class refusal and size check that the description of the inputs,
% which the gateway walks, implies.
function inputs_are_refused_as_described()
  assert_input_refusals('eif_rate', typical_cell());
end
