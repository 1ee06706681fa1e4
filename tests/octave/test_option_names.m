function tests = test_option_names()
%TEST_OPTION_NAMES  How the plug-ins spell their options, run in GNU Octave.
%   An option's name is taken in any case ('THREADS', 'seed'); a name that
%   only begins like an option's, or begins with one and goes on ('Thread',
%   'Seeds'), is no option. One table of spellings for every plug-in with
%   options.
  tests = {@spellings_of_every_option};
end

% Per row: the plug-in, the name as passed, and the option it spells ('' for
% none). A spelling of an option is shown to reach that option: a sound value
% runs, a bad one is refused as bad<Option>. Any other name is refused as an
% unknown option, quoting it.
function spellings_of_every_option()
  rows = {
    'eif_network', 'Seed', 'Seed';
    'eif_network', 'SEED', 'Seed';
    'eif_network', 'seed', 'Seed';
    'eif_network', 'PROGRESS', 'Progress';
    'eif_network', 'progress', 'Progress';
    'eif_network', 'THREADS', 'Threads';
    'eif_network', 'tHrEaDs', 'Threads';
    'eif_network', 'Seeds', '';
    'eif_network', 'See', '';
    'eif_network', 'Progres', '';
    'eif_network', 'Progressbar', '';
    'eif_network', 'Thread', '';
    'eif_network', 'THREADSS', '';
    'eif_rate', 'THREADS', 'Threads';
    'eif_rate', 'threads', 'Threads';
    'eif_rate', 'Thread', '';
    'eif_rate', 'Threadsx', '';
    'eif_rate', 'Seed', '';
    'eif_response', 'THREADS', 'Threads';
    'eif_response', 'threads', 'Threads';
    'eif_response', 'Thread', '';
    'eif_response', 'Threadsx', '';
    'eif_response', 'Seed', '';
    'eif_spectrum', 'THREADS', 'Threads';
    'eif_spectrum', 'threads', 'Threads';
    'eif_spectrum', 'Thread', '';
    'eif_spectrum', 'Threadsx', '';
    'eif_spectrum', 'Seed', '';
  };
  for k = 1:size(rows, 1)
    [name, spelling, option] = rows{k, :};
    f = str2func(name);
    args = positional_args(name);
    label = sprintf('%s with ''%s''', name, spelling);
    if isempty(option)
      try
        f(args{:}, spelling, 1);
        error('test:noError', '%s: no error', label);
      catch err
        assert(strcmp(err.identifier, [name ':unknownOption']), '%s: %s [%s]', label, err.message, err.identifier);
        assert(~isempty(strfind(err.message, ['unknown option ''' spelling ''''])), '%s: %s', label, err.message);
      end
    else
      [good, bad] = option_values(option);
      f(args{:}, spelling, good);
      try
        f(args{:}, spelling, bad);
        error('test:noError', '%s: no error for a bad value', label);
      catch err
        assert(strcmp(err.identifier, [name ':bad' option]), '%s: %s [%s]', label, err.message, err.identifier);
      end
    end
  end
end

% A value each option takes, and one it refuses.
function [good, bad] = option_values(option)
  switch option
    case 'Seed'
      good = 3;
      bad = -1;
    case 'Progress'
      good = false;
      bad = 'yes';
    case 'Threads'
      good = 2;
      bad = 0;
  end
end

% Sound positional inputs of each plug-in: a small network, one neuron, or
% one neuron at two frequencies.
function args = positional_args(name)
  cell_args = {-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.05};
  switch name
    case 'eif_network'
      args = {100, 1000, 10, 1, 2, 2, 0.1, zeros(1, 2), 0, 0, [5 8], 10, -65, -50, -60, 2, ...
              [0 2 4], [1 99 0 99], [0.5 7 0.5 7], [0 2], [], 20, 5, 2, -55, 1, 3, 2, 200};
    case 'eif_rate'
      args = cell_args;
    case 'eif_response'
      args = [{[0.01; 0.1]}, cell_args, {1}];
    case 'eif_spectrum'
      args = [{[0.01; 0.1]}, cell_args, {0.015}];
  end
end
