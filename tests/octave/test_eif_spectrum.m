function tests = test_eif_spectrum()
  tests = {@row_and_column_give_the_same_real_column, @empty_frequencies_give_an_empty_column, ...
           @one_point_grid_gives_the_rate, @zero_frequency_is_nan, @even_in_frequency, ...
           @tends_to_the_rate_at_high_frequency, @refuses_2x3_freqs, @refuses_too_few_inputs, ...
           @refuses_inputs_that_are_not_double, @refuses_parameters_without_a_grid};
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
  assert_error(@() eif_spectrum(0.1), 'eif_spectrum:notEnoughInputs', '12 inputs are needed, 1 were given');
end

function refuses_inputs_that_are_not_double()
  c = typical_cell();
  assert_error(@() eif_spectrum(true, c{:}, 1), 'eif_spectrum:notDouble', ...
               'freqs (input 0) must be a full double array; it is logical');
  assert_error(@() eif_spectrum(@sin, c{:}, 1), 'eif_spectrum:notDouble', ...
               'freqs (input 0) must be a full double array; it is a function handle');
  c{1} = 'x';
  assert_error(@() eif_spectrum(0.1, c{:}, 1), 'eif_spectrum:notDouble', ...
               'E0 (input 1) must be a real double scalar; it is char');
end

function refuses_parameters_without_a_grid()
  c = typical_cell();
  c{9} = -1e10;
  assert_error(@() eif_spectrum(0.1, c{:}, 1), 'eif_spectrum:badGrid', ...
               ['no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 ' ...
                '(vth = -10, vlb = -10000000000, dV = 0.1)']);
end
