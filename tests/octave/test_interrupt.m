function tests = test_interrupt()
% Ctrl-C during a long call: an interactive Octave session is sent SIGINT
% half a second into a call that would run for minutes; the call must end
% within seconds, assign nothing, and the session must go on to its next
% command. The analyses look once per frequency and once per block of grid
% points; eif_network also in its set-up, where the population lookup of
% many populations takes long before the first step.
  tests = {@interrupts_eif_response, @interrupts_eif_spectrum, @interrupts_network_set_up};
end

function interrupts_eif_response()
  expect_interrupted(['r = eif_response(linspace(0.001, 1, 1e6)'', ' cell_text() ', 1);']);
end

function interrupts_eif_spectrum()
  expect_interrupted(['r = eif_spectrum(linspace(0.001, 1, 1e6)'', ' cell_text() ', 0.015);']);
end

% 100000 populations of one neuron and one of 2e6: each neuron of the last
% is looked up through every population, about 2e11 comparisons.
function interrupts_network_set_up()
  expect_interrupted(['Npop = 1e5; Ntot = 2e6 + Npop - 1; z = zeros(1, Npop); ' ...
                      'r = eif_network(100, 1000, 0, Npop, Ntot, z, 0.1, zeros(0, Ntot), ' ...
                      'sparse(Npop, Npop), sparse(Npop, Npop), 5 + z, 10 + z, -65 + z, -50 + z, ' ...
                      '-60 + z, 2 + z, zeros(1, Ntot + 1), 0, 0, [0, 1:Npop - 1, Ntot], [], z, z, ' ...
                      '2 + z, -55 + z, z, 0, 0, 10);']);
end

% A neuron on a grid of 14001 points, as inputs 2 to 11 of eif_response.
function text = cell_text()
  text = '-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.005';
end

% Runs CALL (which assigns r) in a fresh interactive session, interrupts it
% once it has started, and checks what the session printed afterwards.
function expect_interrupted(call)
  dir = tempname();
  mkdir(dir);
  cleanup = onCleanup(@() remove_dir(dir));
  commands = fullfile(dir, 'commands.m');
  output = fullfile(dir, 'output.txt');
  script = fullfile(dir, 'interrupt.sh');
  fid = fopen(commands, 'w');
  fprintf(fid, 'addpath(''%s'');\n', fileparts(which('eif_rate')));
  fprintf(fid, 'printf(''started\\n''); fflush(stdout); t0 = tic; %s\n', call);
  fprintf(fid, 'printf(''after %%d %%.3f\\n'', exist(''r'', ''var''), toc(t0)); fflush(stdout);\n');
  fprintf(fid, 'exit(0);\n');
  fclose(fid);
  cli = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  fid = fopen(script, 'w');
  fprintf(fid, '"%s" --no-gui --norc --quiet --interactive < "%s" > "%s" 2>&1 &\n', cli, commands, output);
  fprintf(fid, 'p=$!\n');
  fprintf(fid, 'for i in $(seq 600); do grep -q started "%s" && break; sleep 0.1; done\n', output);
  fprintf(fid, 'sleep 0.5; kill -INT $p\n');
  % Two minutes at most, then the session is killed (and the test fails).
  fprintf(fid, 'for i in $(seq 1200); do kill -0 $p 2> /dev/null || break; sleep 0.1; done\n');
  fprintf(fid, 'kill -KILL $p 2> /dev/null; wait $p\n');
  fclose(fid);
  [status, ~] = system(sprintf('bash "%s"', script));
  text = fileread(output);
  after = regexp(text, 'after (\d) ([\d.]+)', 'tokens', 'once');
  assert(status == 0 && ~isempty(after), 'the session did not go on (status %d): %s', status, text);
  assert(str2double(after{1}) == 0, 'the interrupted call assigned its result');
  assert(str2double(after{2}) < 10, 'the call ran on for %s s after Ctrl-C', after{2});
end

function remove_dir(dir)
  confirm_recursive_rmdir(false, 'local');
  rmdir(dir, 's');
end
