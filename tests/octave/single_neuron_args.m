function a = single_neuron_args(sigma_private, sigma_common)
%SINGLE_NEURON_ARGS  The 29 inputs of eif_network for one neuron of the Octave tests.
%   a = single_neuron_args(sigma_private, sigma_common): one EIF neuron,
%   400 ms in 4000 steps, driven by its private noise, the common noise or
%   both, with these amplitudes.
  a = {400, 4000, 0, 1, 1, 0, 0.1, 0, 0, 0, [5 5], 10, -65, -50, -65, 2, ...
       [0 0], zeros(1, 0), zeros(1, 0), [0 1], [], 14, sigma_private, 2, -55, 0, ...
       0, sigma_common, 1000};
end
