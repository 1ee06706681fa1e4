function tests = test_analysis_arrays()
  tests = {@rate_of_a_row_times_a_column, @rate_in_three_dimensions, @rate_on_threads, ...
           @response_of_a_row_of_cells, @spectrum_of_a_matrix_of_cells, @spectrum_with_the_rates_of_its_cells, ...
           @empty_frequencies_give_no_rows, @shapes_that_do_not_broadcast_are_refused, ...
           @array_to_scalar_as_an_error_changes_nothing};
end

% The analyses with arrays among the cell's inputs (and E1 or r0): every
% element is held to the scalar call of its own cell, the cells expanded here
% by repmat, independently of the plug-ins' own broadcast.

function c = typical_cell()
  c = {-55, 5, 2, -65, -50, -10, 2, 10, -100, 0.1};
end

function same = same_bits(a, b)
  same = isequal(size(a), size(b)) && isequal(class(a), class(b)) && isreal(a) == isreal(b) && ...
         isequal(typecast(real(a(:)), 'uint64'), typecast(real(b(:)), 'uint64')) && ...
         isequal(typecast(imag(a(:)), 'uint64'), typecast(imag(b(:)), 'uint64'));
end

% Each argument in `slots` expanded to `shape`, as the cell k of each.
function out = cell_k(args, slots, shape, k)
  out = args;
  for s = slots
    x = args{s};
    dims = size(x);
    dims(end+1:numel(shape)) = 1;
    full = repmat(x, shape ./ dims(1:numel(shape)));
    out{s} = full(k);
  end
end

% The rates cell by cell, as scalar calls.
function r = rates_one_by_one(args, shape)
  r = zeros(shape);
  for k = 1:prod(shape)
    one = cell_k(args, 1:10, shape, k);
    r(k) = eif_rate(one{:});
  end
end

% A frequency analysis cell by cell: column k from the scalar call of cell k;
% a row or column of cells along the second dimension, other shapes along
% the second and further ones.
function out = columns_one_by_one(f, args, shape)
  out = [];
  for k = 1:prod(shape)
    one = cell_k(args, 2:12, shape, k);
    out(:, k) = f(one{:});
  end
  if sum(shape > 1) > 1
    out = reshape(out, [numel(args{1}), shape]);
  end
end

function rate_of_a_row_times_a_column()
  c = typical_cell();
  c{1} = -60:2:-50;          % E0, a row of 6
  c{2} = [3; 5];             % sigma, a column of 2
  c{8} = int32([8 9 10 11 12 13]);  % tau_m, a row of the same length, another class
  r = eif_rate(c{:});
  assert(isequal(size(r), [2 6]));
  assert(same_bits(r, rates_one_by_one(c, [2 6])));
  % Each element is the bits of the call with that cell's scalars.
  assert(same_bits(r(2, 4), eif_rate(-54, 5, 2, -65, -50, -10, 2, 11, -100, 0.1)));
end

function rate_in_three_dimensions()
  c = typical_cell();
  c{1} = [-58; -54];
  c{4} = reshape([-65 -60], 1, 1, 2);  % vre along the third dimension
  c{10} = [0.1 0.05 0.025];
  r = eif_rate(c{:});
  assert(isequal(size(r), [2 3 2]));
  assert(same_bits(r, rates_one_by_one(c, [2 3 2])));
end

function rate_on_threads()
  c = typical_cell();
  c{1} = linspace(-70, -45, 37);
  one = eif_rate(c{:});
  for k = [2 3 8 64]
    assert(same_bits(eif_rate(c{:}, 'Threads', k), one));
  end
  assert(same_bits(eif_rate(c{:}, 'threads', 3), one));
  assert_error(@() eif_rate(c{:}, 'Thread', 3), 'eif_rate:unknownOption', ...
               'input 10: unknown option ''Thread''; the options are Threads');
  assert_error(@() eif_rate(c{:}, 'Threads', 257), 'eif_rate:badThreads', ...
               'option Threads (input 11) must be a whole number in 1 .. 256; it is 257');
end

function response_of_a_row_of_cells()
  f = [0.001; 0.01; 0.1; 1];
  a = [{f}, typical_cell(), {0.75}];
  a{2} = [-60 -55 -50];      % E0
  a{12} = [0.5; 1; 2]';      % E1, a row as well
  for k = [1 2 5]
    r1 = eif_response(a{:}, 'Threads', k);
    assert(isequal(size(r1), [4 3]) && ~isreal(r1));
    assert(same_bits(r1, columns_one_by_one(@eif_response, a, [1 3])));
  end
  % A column of cells gives the same frequencies x cells output.
  b = a;
  b{2} = b{2}';
  b{12} = b{12}';
  assert(same_bits(eif_response(b{:}), eif_response(a{:})));
end

function spectrum_of_a_matrix_of_cells()
  f = (0.002:0.002:0.02)';
  a = [{f}, typical_cell(), {0.012}];
  a{3} = [3 4 6];            % sigma, a row
  a{9} = [8; 12];            % tau_m, a column: 2x3 cells
  S = eif_spectrum(a{:}, 'Threads', 4);
  assert(isequal(size(S), [10 2 3]) && isreal(S));
  assert(same_bits(S, columns_one_by_one(@eif_spectrum, a, [2 3])));
end

function spectrum_with_the_rates_of_its_cells()
  c = typical_cell();
  c{1} = [-60 -57 -54 -51];
  r0 = eif_rate(c{:});
  f = [0.005; 0.05];
  S = eif_spectrum(f, c{:}, r0);
  for k = 1:4
    one = c;
    one{1} = c{1}(k);
    assert(same_bits(S(:, k), eif_spectrum(f, one{:}, r0(k))));
  end
end

function empty_frequencies_give_no_rows()
  c = typical_cell();
  c{5} = [-50 -48];
  assert(isequal(size(eif_spectrum(zeros(0, 1), c{:}, 0.01)), [0 2]));
  assert(isequal(size(eif_response(zeros(1, 0), c{:}, 1)), [0 2]));
end

function shapes_that_do_not_broadcast_are_refused()
  c = typical_cell();
  c{1} = [-60 -55 -50];
  c{2} = [3 4];
  assert_error(@() eif_rate(c{:}), 'eif_rate:badShape', ...
               ['E0 (input 0) is 1x3 and sigma (input 1) is 1x2: arrays of cell parameters must have ' ...
                'one shape, or 1 in each dimension where they differ']);
  a = [{[0.01; 0.1]}, typical_cell(), {ones(1, 1, 2)}];
  a{7} = ones(1, 1, 3) * -10;
  assert_error(@() eif_spectrum(a{:}), 'eif_spectrum:badShape', ...
               ['vth (input 6) is 1x1x3 and r0 (input 11) is 1x1x2: arrays of cell parameters must have ' ...
                'one shape, or 1 in each dimension where they differ']);
end

% With Octave:array-to-scalar turned into an error, arrays of every class
% the host converts still broadcast: nothing goes through the host's
% conversion of an array to a scalar.
function array_to_scalar_as_an_error_changes_nothing()
  state = warning('error', 'Octave:array-to-scalar');
  cleanup = onCleanup(@() warning(state));
  c = typical_cell();
  c{1} = [-53; -50];
  c{3} = int16([2 9]);
  c{8} = single([10 11]);
  c{2} = [true; true] * 5 > 0;
  c{6} = [-30 + 2i, -20];
  c{7} = 'xy' - 118;
  assert(same_bits(eif_rate(c{:}), rates_one_by_one(c, [2 2])));
end
