function out = in_fresh_octave(test_file, mode, shell_setup)
%IN_FRESH_OCTAVE  Run one child sequence of a test file in a fresh Octave process.
%   out = in_fresh_octave(TEST_FILE, MODE) starts octave-cli with the
%   plug-ins and the tests on its path, calls TEST_FILE(MODE, FILE) there,
%   and returns what that call saved to FILE (a struct, as load gives it).
%   A fresh process starts the C library's rand() and the plug-in's
%   generator from their load state. FILE is removed afterwards.
%   out = in_fresh_octave(TEST_FILE, MODE, SHELL_SETUP) runs the shell
%   command SHELL_SETUP first, in the shell that starts the child (a limit
%   set with ulimit, say).
  cli = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  file = [tempname() '.bin'];
  cleanup = onCleanup(@() delete_if_there(file));
  code = sprintf(['addpath(''%s''); addpath(''%s''); warning(''off'', ''all''); ' ...
                  '%s(''%s'', ''%s'');'], ...
                 fileparts(which('eif_network')), fileparts(mfilename('fullpath')), test_file, mode, file);
  setup = '';
  if nargin == 3
    setup = [shell_setup '; '];
  end
  [status, log] = system(sprintf('%s"%s" --no-gui --norc --quiet --eval "%s" 2>&1', setup, cli, code));
  assert(status == 0 && exist(file, 'file') == 2, 'child Octave failed: %s', log);
  out = load(file);
end

function delete_if_there(file)
  if exist(file, 'file') == 2
    delete(file);
  end
end
