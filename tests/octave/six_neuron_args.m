function a = six_neuron_args()
%SIX_NEURON_ARGS  The 29 inputs of eif_network for the six-neuron network of the seed tests.
%   Six neurons in two populations, coupled, with private and common noise:
%   300 ms in 3000 steps, a record of 1000 spikes.
  Ntot = 6;
  wind = [0 3 6 9 12 15 18];
  wpost = [1 2 0  2 3 0  3 4 0  4 5 0  5 0 0  0 1 0];
  wval = [1 1 0  1 1 0  1 1 0  -2 -2 0  -2 -2 0  -2 -2 0];
  a = {300, 3000, 50, 2, Ntot, [3 3], 0.1, zeros(1, Ntot), zeros(2), zeros(2), ...
       [5 8], [10 12], [-65 -65], [-50 -50], [-60 -62], [2 1], ...
       wind, wpost, wval, [0 3 6], [], [16 15], [6 5], [2 2.5], [-55 -54], [1 2], ...
       3, 2, 1000};
end
