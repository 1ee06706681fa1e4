function tests = test_eif_response()
  tests = {@row_and_column_give_the_same_complex_column, @scalar_frequency_gives_1x1, ...
           @empty_frequencies_give_an_empty_column, @one_point_grid_gives_negative_zero, ...
           @zero_frequency_is_nan, @negative_frequency_gives_the_conjugate, @linear_in_E1, ...
           @static_limit_is_the_rate_slope, @complex_frequencies_are_read_for_their_real_part, ...
           @refuses_2x3_freqs, @refuses_too_few_inputs, @refuses_freqs_that_are_not_double, ...
           @reads_scalars_as_the_host_converts_them, @refuses_scalars_that_hold_no_number, ...
           @checks_in_input_order, @refuses_parameters_without_a_grid, ...
           @inputs_are_refused_as_described, @threads_give_the_bits_of_one_thread};
end

function c = typical_cell()
  c = {-55, 5, 2, -65, -50, -10, 2, 10, -100, 0.1};
end

function row_and_column_give_the_same_complex_column()
  c = typical_cell();
  f = [0.001 0.01 0.1 1];
  r_row = eif_response(f, c{:}, 1);
  r_col = eif_response(f', c{:}, 1);
  assert(size(r_row), [4 1]);
  assert(iscomplex(r_row));
  assert(isequal(r_row, r_col));
  % The rate lags the input: negative phase.
  assert(all(imag(r_row) < 0));
end

function scalar_frequency_gives_1x1()
  c = typical_cell();
  r = eif_response(0.05, c{:}, 1);
  assert(size(r), [1 1]);
  r3 = eif_response([0.2 0.05 0.3], c{:}, 1);
  assert(isequal(r3(2), r));
end

function empty_frequencies_give_an_empty_column()
  c = typical_cell();
  assert(size(eif_response(zeros(0, 1), c{:}, 1)), [0 1]);
  assert(size(eif_response(zeros(1, 0), c{:}, 1)), [0 1]);
end

function one_point_grid_gives_negative_zero()
  r = eif_response([0.1; 2], -60, 3, 2, -65, -50, -30, 2, 10, -30.5, 1, 1);
  % Octave hands back an all-zero imaginary part as a real array.
  assert(real(r), [0; 0]);
  assert(1 ./ real(r), [-Inf; -Inf]);
  assert(imag(r), [0; 0]);
end

function zero_frequency_is_nan()
  c = typical_cell();
  r = eif_response(0, c{:}, 1);
  assert(isnan(real(r)) && isnan(imag(r)));
end

function negative_frequency_gives_the_conjugate()
  c = typical_cell();
  f = [0.003; 0.04; 0.5];
  assert(isequal(eif_response(-f, c{:}, 1), conj(eif_response(f, c{:}, 1))));
end

function linear_in_E1()
  c = typical_cell();
  f = [0.003; 0.04; 0.5];
  assert(isequal(eif_response(f, c{:}, 1.5), 2 * eif_response(f, c{:}, 0.75)));
end

function static_limit_is_the_rate_slope()
  c = typical_cell();
  h = 1e-3;
  up = c; up{1} = c{1} + h;
  down = c; down{1} = c{1} - h;
  slope = (eif_rate(up{:}) - eif_rate(down{:})) / (2 * h);
  expected = 0.5 * slope / eif_rate(c{:});
  r = eif_response(1e-6, c{:}, 0.5);
  assert(abs(real(r) - expected) < 0.02 * expected);
end

function complex_frequencies_are_read_for_their_real_part()
  c = typical_cell();
  assert(isequal(eif_response([0.01 + 3i; 0.2 - 1i], c{:}, 1), eif_response([0.01; 0.2], c{:}, 1)));
end

function refuses_2x3_freqs()
  c = typical_cell();
  assert_error(@() eif_response(ones(2, 3), c{:}, 1), 'eif_response:badSize', ...
               'Frequency vector should be a Nx1 vector.');
  assert_error(@() eif_response([], c{:}, 1), 'eif_response:badSize', ...
               'Frequency vector should be a Nx1 vector.');
end

function refuses_too_few_inputs()
  c = typical_cell();
  assert_error(@() eif_response(0.1, c{:}), 'eif_response:notEnoughInputs', ...
               '12 inputs are needed, 11 were given');
end

function refuses_freqs_that_are_not_double()
  c = typical_cell();
  assert_error(@() eif_response(single(0.1), c{:}, 1), 'eif_response:notDouble', ...
               'freqs (input 0) must be a full double array; it is single');
  assert_error(@() eif_response(sparse(0.1), c{:}, 1), 'eif_response:notDouble', ...
               'freqs (input 0) must be a full double array; it is sparse');
  assert_error(@() eif_response({0.1}, c{:}, 1), 'eif_response:notDouble', ...
               'freqs (input 0) must be a full double array; it is a cell array');
end

% Input 0 is the frequency vector; inputs 1 to 10 the cell; input 11 is E1.
function a = with_scalar(position, value)
  a = [{[0.01; 0.2]}, typical_cell(), {0.75}];
  a{position + 1} = value;
end

function reads_scalars_as_the_host_converts_them()
  cases = {11, int32(2),     2; ...
           11, 0.75 + 2i,    0.75; ...
           2,  single(5),    5; ...
           7,  true,         1; ...
           3,  uint8(2),     2};
  for k = 1:size(cases, 1)
    a = with_scalar(cases{k, 1}, cases{k, 2});
    b = with_scalar(cases{k, 1}, cases{k, 3});
    assert(isequal(eif_response(a{:}), eif_response(b{:})), 'case %d', k);
  end
end

function refuses_scalars_that_hold_no_number()
  cases = {11, [],        'E1 (input 11) must be a numeric scalar; it is empty'; ...
           1,  {},        'E0 (input 1) must be a numeric scalar; it is a cell array'; ...
           6,  struct(),  'vth (input 6) must be a numeric scalar; it is a struct'; ...
           10, @(x) x,    'dV (input 10) must be a numeric scalar; it is a function handle'};
  for k = 1:size(cases, 1)
    a = with_scalar(cases{k, 1}, cases{k, 2});
    assert_error(@() eif_response(a{:}), 'eif_response:notScalar', cases{k, 3});
  end
end

function checks_in_input_order()
  % The class of freqs, then the scalars in turn, then the shape of freqs.
  a = with_scalar(4, {});
  a{12} = [];
  a{1} = int32(ones(2, 3));
  assert_error(@() eif_response(a{:}), 'eif_response:notDouble', ...
               'freqs (input 0) must be a full double array; it is int32');
  a{1} = ones(2, 3);
  assert_error(@() eif_response(a{:}), 'eif_response:notScalar', ...
               'vre (input 4) must be a numeric scalar; it is a cell array');
  a{5} = -65;
  assert_error(@() eif_response(a{:}), 'eif_response:notScalar', ...
               'E1 (input 11) must be a numeric scalar; it is empty');
  a{12} = 1;
  assert_error(@() eif_response(a{:}), 'eif_response:badSize', 'Frequency vector should be a Nx1 vector.');
end

function refuses_parameters_without_a_grid()
  c = typical_cell();
  c{10} = NaN;
  assert_error(@() eif_response(0.1, c{:}, 1), 'eif_response:badGrid', ...
               ['no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 ' ...
                '(vth = -10, vlb = -100, dV = nan)']);
end

% Every class refusal and size check that the description of the inputs,
% which the gateway walks, implies.
function inputs_are_refused_as_described()
  assert_input_refusals('eif_response', [{[0.01; 0.1]}, typical_cell(), {1}]);
end

function threads_give_the_bits_of_one_thread()
  c = typical_cell();
  f = 0.001 * (1:45)' .^ 2;
  one = eif_response(f, c{:}, 1);
  for k = [2 3 7]
    assert(isequal(eif_response(f, c{:}, 1, 'Threads', k), one));
  end
  try
    eif_response(f, c{:}, 1, 'Threads', 0);
    error('test:noError', 'Threads 0 was not refused');
  catch err
    assert(err.identifier, 'eif_response:badThreads');
  end
end
