function tests = test_example_scripts()
% The example scripts keep Octave 7.3's exit notice off their stderr and
% pass on everything else, with the exit code of the run.
  tests = {@job_array_task_hides_the_exit_notice_only};
end

function job_array_task_hides_the_exit_notice_only()
  examples = fullfile(fileparts(fileparts(fileparts(mfilename('fullpath')))), 'examples');
  results = tempname();
  err_file = [tempname() '.txt'];
  cleanup = onCleanup(@() remove_all(results, err_file));
  env = sprintf('EIF_PLUGINS="%s" EIF_RESULTS="%s" OCTAVE_CLI="%s"', fileparts(which('eif_network')), ...
                results, fullfile(OCTAVE_HOME(), 'bin', 'octave-cli'));
  [status, out] = system(sprintf('SLURM_ARRAY_TASK_ID=3 %s bash "%s/eif_seed_array.sh" 2> "%s"', ...
                                 env, examples, err_file));
  assert(status == 0, 'task failed: %s', out);
  assert(~isempty(strfind(out, 'seed 3: ')), out);
  stderr_text = wait_for_text(err_file, '');
  assert(isempty(strfind(stderr_text, 'execution_exception')), 'stderr: %s', stderr_text);
  % A real error still reaches stderr, and the exit code says it failed.
  [status, out] = system(sprintf('EIF_PLUGINS="%s" EIF_RESULTS="%s" bash "%s/eif_seed_array.sh" gather 2> "%s"', ...
                                 fileparts(which('eif_network')), [results '-none'], examples, err_file));
  assert(status ~= 0, 'gather of no trials succeeded: %s', out);
  stderr_text = wait_for_text(err_file, 'no trial_*.mat files');
  assert(isempty(strfind(stderr_text, 'execution_exception')), 'stderr: %s', stderr_text);
end

% The filter of stderr may finish just after the script: wait for the
% expected text, or half a second when none is expected.
function text = wait_for_text(file, expected)
  if isempty(expected)
    pause(0.5);
    text = fileread(file);
    return;
  end
  for attempt = 1:50
    text = fileread(file);
    if ~isempty(strfind(text, expected))
      return;
    end
    pause(0.1);
  end
  assert(false, 'stderr lacks "%s": %s', expected, text);
end

function remove_all(folder, file)
  confirm_recursive_rmdir(false, 'local');
  if exist(folder, 'dir')
    rmdir(folder, 's');
  end
  if exist(file, 'file')
    delete(file);
  end
end
