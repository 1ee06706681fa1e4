function tests = test_eif_spectrum()
  tests = {@row_and_column_give_the_same_real_column, @empty_frequencies_give_an_empty_column, ...
           @one_point_grid_gives_the_rate, @zero_frequency_is_nan, @even_in_frequency, ...
           @tends_to_the_rate_at_high_frequency, @refuses_2x3_freqs, @refuses_too_few_inputs, ...
           @refuses_inputs_that_are_not_double, @reads_scalars_as_the_host_converts_them, ...
           @refuses_scalars_that_hold_no_number, @refuses_parameters_without_a_grid, ...
           @inputs_are_refused_as_described};
end

function c = typical_cell()
  c = {-55, 5, 2, -65, -50, -10, 2, 10, -100, 0.1};
end

function row_and_column_give_the_same_real_column()
  c = typical_cell();
  f = [0.001 0.01 0.1 1];
  s_row = eif_spectrum(f, c{:}, 0.0123);
  s_col = eif_spectrum(f', c{:}, 0.0123);
  assert(size(s_row), [4 1]);
  assert(isreal(s_row));
  assert(isequal(s_row, s_col));
  assert(size(eif_spectrum(0.05, c{:}, 0.0123)), [1 1]);
  assert(eif_spectrum(0.1, c{:}, 0.0123), s_row(3));
end

function empty_frequencies_give_an_empty_column()
  c = typical_cell();
  assert(size(eif_spectrum(zeros(0, 1), c{:}, 1)), [0 1]);
  assert(size(eif_spectrum(zeros(1, 0), c{:}, 1)), [0 1]);
end

function one_point_grid_gives_the_rate()
  assert(eif_spectrum([0.1 0 -3], -60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1, 0.04), [0.04; 0.04; 0.04]);
end

function zero_frequency_is_nan()
  c = typical_cell();
  assert(isnan(eif_spectrum(0, c{:}, 0.0123)));
end

function even_in_frequency()
  c = typical_cell();
  f = [0.003; 0.04; 0.5];
  assert(isequal(eif_spectrum(-f, c{:}, 0.0123), eif_spectrum(f, c{:}, 0.0123)));
end

function tends_to_the_rate_at_high_frequency()
  c = typical_cell();
  r0 = eif_rate(c{:});
  s = eif_spectrum([0.001; 2; 5], c{:}, r0);
  assert(abs(s(2:3) - r0) < 1e-3 * r0);
  % This fairly regular cell has less power than a Poisson train at low f.
  assert(s(1) > 0 && s(1) < r0);
end

function refuses_2x3_freqs()
  c = typical_cell();
  assert_error(@() eif_spectrum(ones(2, 3), c{:}, 1), 'eif_spectrum:badSize', ...
               'Frequency vector should be a Nx1 vector.');
end

function refuses_too_few_inputs()
  assert_error(@() eif_spectrum(0.1), 'eif_spectrum:notEnoughInputs', '12 inputs are needed, 1 was given');
end

function refuses_inputs_that_are_not_double()
  c = typical_cell();
  assert_error(@() eif_spectrum(true, c{:}, 1), 'eif_spectrum:notDouble', ...
               'freqs (input 0) must be a full double array; it is logical');
  assert_error(@() eif_spectrum(@sin, c{:}, 1), 'eif_spectrum:notDouble', ...
               'freqs (input 0) must be a full double array; it is a function handle');
end

% Input 0 is the frequency vector; inputs 1 to 10 the cell; input 11 is r0.
function a = with_scalar(position, value)
  a = [{[0.01; 0.2]}, typical_cell(), {0.0123}];
  a{position + 1} = value;
end

function reads_scalars_as_the_host_converts_them()
  cases = {11, single(0.0123),  double(single(0.0123)); ...
           11, int16(3),        3; ...
           3,  2 - 1i,          2; ...
           1,  'x',             120; ...
           9,  int32(-100),     -100; ...
           8,  sparse(10),      10};
  for k = 1:size(cases, 1)
    a = with_scalar(cases{k, 1}, cases{k, 2});
    b = with_scalar(cases{k, 1}, cases{k, 3});
    assert(isequal(eif_spectrum(a{:}), eif_spectrum(b{:})), 'case %d', k);
  end
  % r0 only scales: int32(2) gives exactly twice the spectrum for 1.
  a = with_scalar(11, int32(2));
  b = with_scalar(11, 1);
  assert(isequal(eif_spectrum(a{:}), 2 * eif_spectrum(b{:})));
end

function refuses_scalars_that_hold_no_number()
  cases = {11, zeros(1, 0),  'r0 (input 11) must be a numeric scalar; it is empty'; ...
           2,  {5},          'sigma (input 2) must be a numeric scalar; it is a cell array'; ...
           9,  struct('a', {}), 'vlb (input 9) must be a numeric scalar; it is a struct'; ...
           5,  @sin,         'VT (input 5) must be a numeric scalar; it is a function handle'};
  for k = 1:size(cases, 1)
    a = with_scalar(cases{k, 1}, cases{k, 2});
    assert_error(@() eif_spectrum(a{:}), 'eif_spectrum:notScalar', cases{k, 3});
  end
end

function refuses_parameters_without_a_grid()
  c = typical_cell();
  c{9} = -1e10;
  assert_error(@() eif_spectrum(0.1, c{:}, 1), 'eif_spectrum:badGrid', ...
               ['no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 ' ...
                '(vth = -10, vlb = -10000000000, dV = 0.1)']);
end

% Every class refusal and size check that the description of the inputs,
% which the gateway walks, implies.
function inputs_are_refused_as_described()
  assert_input_refusals('eif_spectrum', [{[0.01; 0.1]}, typical_cell(), {0.0123}]);
end
