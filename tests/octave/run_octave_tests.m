function run_octave_tests(plugin_dir, varargin)
%RUN_OCTAVE_TESTS  Run the cases of the named test files, report, and exit.
%   run_octave_tests(PLUGIN_DIR, 'test_a', 'test_b', ...) puts PLUGIN_DIR on
%   the path, calls every handle that each test file returns, prints each
%   failing case with its message, then prints "N passed, N failed" on a line
%   of its own and exits Octave with status 1 if any case failed, else 0.
%
%   A test file is a function file test_<topic>.m whose main function returns
%   a cell array of handles to its local functions; a case passes when its
%   handle returns without an error.
  addpath(plugin_dir);
  passed = 0;
  failed = 0;
  for i = 1:numel(varargin)
    name = varargin{i};
    try
      cases = feval(name);
    catch err
      failed = failed + 1;
      fprintf('FAIL %s: its cases could not be listed: %s\n', name, err.message);
      continue;
    end
    for k = 1:numel(cases)
      label = sprintf('%s: %s', name, func2str(cases{k}));
      try
        cases{k}();
        passed = passed + 1;
      catch err
        failed = failed + 1;
        fprintf('FAIL %s\n  %s', label, err.message);
        if ~isempty(err.identifier)
          fprintf(' [%s]', err.identifier);
        end
        fprintf('\n');
      end
    end
  end
  fprintf('%d passed, %d failed\n', passed, failed);
  exit(failed > 0);
end
