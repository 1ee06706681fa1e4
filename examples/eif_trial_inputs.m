function args = eif_trial_inputs()
%EIF_TRIAL_INPUTS  The 29 inputs of eif_network for one trial of the seed examples.
%   args = eif_trial_inputs() gives a small excitatory-inhibitory network:
%   800 excitatory and 200 inhibitory EIF neurons with random synapses
%   (probability 0.1), private noise and a weak common noise, 2 s of
%   simulated time at dt = 0.1 ms. The synapse table is drawn with a fixed
%   Octave/MATLAB rand state, so every trial has the same network; the
%   trials differ only in the noise, set by the seed of each call:
%     [rates, times, ids] = eif_network(args{:}, 'Seed', k)
%
%   See also eif_seed_task, eif_seeds_gather, eif_sweep.
  Ncells = [800 200];
  Npop = numel(Ncells);
  Ntot = sum(Ncells);
  dt = 0.1;
  T = 2000;
  Tburn = 200;
  p0 = 0.1 * ones(Npop);
  J = [3 -12; 3 -12];                       % mV ms per synapse; column 1 from E, 2 from I
  state = rand('state');
  rand('state', 1);
  [wind, wpost, wval] = eif_synapses_random(Ncells, p0, J);
  rand('state', state);
  tau_m = [15 10];
  args = {T, round(T / dt), Tburn, Npop, Ntot, Ncells, dt, zeros(1, Ntot), p0, J, ...
          [6 3], tau_m, [-65 -65], [-30 -30], [-65 -65], [1.5 0.5], ...
          wind, wpost, wval, [0 cumsum(Ncells)], 0, [12 11], 3 * sqrt(2 * tau_m), ...
          [1.4 0.5], [-50 -50], [10 10], 10, 1, 2e5};
end
