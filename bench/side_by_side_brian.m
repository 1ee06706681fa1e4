function side_by_side_brian(stage, workdir, rounds, threads)
%SIDE_BY_SIDE_BRIAN  eif_network against Brian 2's C++ standalone mode.
%   Run through bench/side_by_side_brian.sh, which builds both programs and
%   calls this function twice:
%     side_by_side_brian('write', workdir)
%       writes the network's parameters and synapses for
%       bench/brian_ei_network.py, which builds the Brian 2 program from them
%       into workdir/brian;
%     side_by_side_brian('rounds', workdir, rounds, threads)
%       alternates, for the given number of rounds, one eif_network call
%       on `threads` threads ('Threads', threads) and one run of the Brian 2
%       program built for as many OpenMP threads (workdir/brian for one,
%       workdir/brian_threads<k> for k; started from here, so it runs on the
%       cores this process may use: the script pins it to as many), and
%       prints the cost of each in ns per neuron-step, the mean rates and
%       the time ratio with its range over the rounds.
%
%   The network: 10,000 EIF neurons, 80 % excitatory, every ordered pair
%   connected with probability 0.05 (about 400 E and 100 I inputs per
%   neuron), delays of 1 ms (E) and 0.5 ms (I), dt 0.1 ms, 1 s, private
%   noise, about 5 spikes/s. Both programs get the same synapse table.
%   eif_network's time is that of the call; Brian 2's that of its run,
%   without loading the table before and writing the results after.
%
%   A benchmark, not a test: it asserts no time.
  if nargin < 3 || isempty(rounds)
    rounds = 5;
  end
  if nargin < 4 || isempty(threads)
    threads = 1;
  end
  [args, par] = ei_network();
  switch stage
    case 'write'
      write_network(workdir, args, par);
    case 'rounds'
      run_rounds(workdir, args, par, rounds, threads);
    otherwise
      error('side_by_side_brian:stage', 'unknown stage ''%s''', stage);
  end
end

function [args, par] = ei_network()
  par = struct('Ntot', 10000, 'NE', 8000, 'dt', 0.1, 'T', 1000, 'Nt', 10000, ...
               'tau_m', 10, 'EL', -65, 'VT', -50, 'DeltaT', 2, 'vth', -30, 'vre', -65, ...
               'tauref', 2, 'mu', 24, 'sigma_vec', 4 * sqrt(2 * 10), ...
               'taurise_e', 5, 'taurise_i', 5, 'delay_e', 10, 'delay_i', 5);
  Ncells = [par.NE, par.Ntot - par.NE];
  p0 = 0.05 * ones(2);
  J = 0.4 * [12 -45; 25 -45];               % mV ms, row: target, column: source
  state = rand('state');
  rand('state', 1);
  [wind, wpost, wval, pinds] = eif_synapses_random(Ncells, p0, J);
  rand('state', state);
  two = [1 1];
  args = {par.T, par.Nt, 0, 2, par.Ntot, Ncells, par.dt, zeros(1, par.Ntot), p0, J, ...
          [par.taurise_e par.taurise_i], par.tau_m * two, par.EL * two, par.vth * two, ...
          par.vre * two, par.tauref * two, wind, wpost, wval, pinds, 0, par.mu * two, ...
          par.sigma_vec * two, par.DeltaT * two, par.VT * two, [par.delay_e par.delay_i], ...
          max(par.delay_e, par.delay_i), 0, 1e6};
end

% The delivered entries of the table (each neuron's last entry is padding).
function write_network(workdir, args, par)
  wind = double(args{17});
  nEntries = wind(end);
  delivered = true(nEntries, 1);
  delivered(wind(2:end)) = false;
  pre = repelem((0:par.Ntot - 1)', diff(wind) - 1);
  write_array(fullfile(workdir, 'synapses_pre.int32'), pre, 'int32');
  write_array(fullfile(workdir, 'synapses_post.int32'), args{18}(delivered), 'int32');
  write_array(fullfile(workdir, 'synapses_wval.f64'), args{19}(delivered), 'float64');
  fid = fopen(fullfile(workdir, 'network.txt'), 'w');
  for name = fieldnames(par)'
    fprintf(fid, '%s %.17g\n', name{1}, par.(name{1}));
  end
  fclose(fid);
end

function write_array(path, values, precision)
  fid = fopen(path, 'w');
  fwrite(fid, values, precision);
  fclose(fid);
end

function run_rounds(workdir, args, par, rounds, threads)
  project = fullfile(workdir, 'brian');
  if threads > 1
    project = fullfile(workdir, sprintf('brian_threads%d', threads));
  end
  % Exactly the threads asked for, as Brian 2's OpenMP build takes them.
  setenv('EIF_THREADS_EXACT', '1');
  args = [args, {'Threads', threads}];
  neuronSteps = par.Ntot * par.Nt;
  short = args;
  short{2} = 100;
  eif_network(short{:});                    % loads the plug-in
  eif_s = zeros(rounds, 1);
  brian_s = zeros(rounds, 1);
  eif_hz = zeros(rounds, 1);
  brian_hz = zeros(rounds, 1);
  fprintf('round   eif_network            Brian 2                Brian / eif_network\n');
  for r = 1:rounds
    % The order alternates too, so that a drift of the clock favours neither.
    if mod(r, 2) == 1
      [eif_s(r), eif_hz(r)] = run_eif(args);
      [brian_s(r), brian_hz(r)] = run_brian(project, par);
    else
      [brian_s(r), brian_hz(r)] = run_brian(project, par);
      [eif_s(r), eif_hz(r)] = run_eif(args);
    end
    fprintf('%5d   %5.1f ns, %5.2f Hz   %5.1f ns, %5.2f Hz   %5.3f\n', r, ...
            1e9 * eif_s(r) / neuronSteps, eif_hz(r), 1e9 * brian_s(r) / neuronSteps, ...
            brian_hz(r), brian_s(r) / eif_s(r));
  end
  ratio = brian_s ./ eif_s;
  fprintf(['\n%d neurons, %d steps of %g ms, %d synapses, %d rounds on %d thread(s) each ' ...
           '(median, range):\n'], par.Ntot, par.Nt, par.dt, numel(args{19}) - par.Ntot, rounds, threads);
  summary('eif_network (Octave)', 1e9 * eif_s / neuronSteps, 'ns / neuron-step');
  summary('Brian 2 C++ standalone', 1e9 * brian_s / neuronSteps, 'ns / neuron-step');
  summary('eif_network mean rate', eif_hz, 'Hz');
  summary('Brian 2 mean rate', brian_hz, 'Hz');
  summary('time ratio Brian 2 / eif_network', ratio, '(above 1: eif_network is faster)');
end

function [seconds, hz] = run_eif(args)
  tic;
  rates = eif_network(args{:});
  seconds = toc;
  hz = mean(rates);
end

function [seconds, hz] = run_brian(project, par)
  [status, out] = system(sprintf('cd ''%s'' && ./main', project));
  if status ~= 0
    error('side_by_side_brian:brian', 'the Brian 2 program failed:\n%s', out);
  end
  got = load(fullfile(project, 'results', 'side_by_side.txt'));
  seconds = got(1);
  hz = got(2) / par.Ntot / (par.Nt * par.dt / 1000);
end

function summary(what, values, unit)
  fprintf('  %-34s %7.3f  (%.3f .. %.3f)  %s\n', what, median(values), min(values), ...
          max(values), unit);
end
