function tests = test_eif_rate()
  tests = {@one_point_grid_is_refractory_only, @typical_cell_gives_a_real_scalar, ...
           @doubling_both_times_halves_the_rate, @refuses_too_few_inputs, ...
           @refuses_scalars_that_are_not_real_doubles, @refuses_parameters_without_a_grid};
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
  % Inputs past the tenth are ignored.
  assert(eif_rate(c{:}, 'ignored'), r0);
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

function refuses_scalars_that_are_not_real_doubles()
  c = typical_cell();
  c{2} = int32(5);
  assert_error(@() eif_rate(c{:}), 'eif_rate:notDouble', ...
               'sigma (input 1) must be a real double scalar; it is int32');
  c = typical_cell();
  c{10} = [];
  assert_error(@() eif_rate(c{:}), 'eif_rate:badInput', ...
               'dV (input 9) must be a real double scalar; it is empty');
  c = typical_cell();
  c{4} = 1 + 2i;
  assert_error(@() eif_rate(c{:}), 'eif_rate:notDouble', ...
               'vre (input 3) must be a real double scalar; it is complex');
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
