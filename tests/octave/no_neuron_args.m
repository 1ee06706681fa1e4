function a = no_neuron_args(nt)
%NO_NEURON_ARGS  The 29 inputs of eif_network for a run without neurons.
%   a = no_neuron_args(nt): nt steps, each of which draws one deviate (the
%   common one) and nothing else; the outputs are empty rates and a record
%   of 10 zeros.
  a = {10, nt, 0, 1, 0, 0, 0.1, zeros(1, 0), 0, 0, 5, 10, -65, -50, -60, 2, ...
       0, zeros(1, 0), zeros(1, 0), [0 0], [], 0, 1, 2, -55, 0, 0, 1, 10};
end
