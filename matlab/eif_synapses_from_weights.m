function [wind, wpost, wval] = eif_synapses_from_weights(W)
%EIF_SYNAPSES_FROM_WEIGHTS  Synapse table of eif_network from a weight matrix (weights in mV ms).
%   [wind, wpost, wval] = eif_synapses_from_weights(W)
%
%   W is an Ntot x Ntot matrix, full or sparse: W(i,j) is the weight of the
%   synapse from presynaptic neuron j to postsynaptic neuron i (MATLAB's
%   1-based row and column numbers). Every nonzero entry is one synapse;
%   a zero is no synapse. Logical matrices are taken as weights 0 and 1.
%
%   The outputs are the inputs 16, 17 and 18 (counted from 0) of
%   eif_network:
%     wind   (Ntot+1) x 1 int32. The entries of neuron m (counted from 0)
%            start at wind(m+1) (counted from 0, as eif_network reads it).
%     wpost  int32 column, 0-based index of the target of each entry.
%     wval   double column, the weight of each entry.
%
%   eif_network delivers a spike of neuron m through the entries
%   wind(m+1) .. wind(m+2)-2 and never through the last one, wind(m+2)-1.
%   So every neuron's entries here end with one padding entry (target 0,
%   weight 0) that is never delivered, and each synapse of W is delivered
%   exactly once. Within a neuron the targets come in increasing order.
%   The table has nnz(W) + Ntot entries.
%
%   The weight is not the size of the jump: a spike of a neuron of
%   population p adds wval/taurise(p) to the target's synaptic current (Ie
%   when p is the first population, Ii otherwise), and the current decays
%   with taurise(1) (Ie) or taurise(2) (Ii). See help eif_network.
%
%   Errors: eif_synapses_from_weights:badSize when W is not square,
%   eif_synapses_from_weights:badInput when W is not a real numeric or
%   logical matrix, or the table would not fit 32-bit indices.
%
%   Example:
%     W = sparse([2 3 1], [1 1 3], [0.5 0.25 -1], 3, 3);
%     [wind, wpost, wval] = eif_synapses_from_weights(W)
%     % neuron 0 reaches neurons 1 and 2, neuron 2 reaches neuron 0:
%     % wind = [0 3 4 6]', wpost = [1 2 0 0 0 0]',
%     % wval = [0.5 0.25 0 0 -1 0]'
%
%   See also eif_synapses_random, eif_network.

  if nargin < 1
    error('eif_synapses_from_weights:notEnoughInputs', 'Not enough input arguments.');
  end
  if ~(isnumeric(W) || islogical(W)) || ~isreal(W) || ndims(W) ~= 2
    error('eif_synapses_from_weights:badInput', 'W must be a real numeric or logical matrix.');
  end
  if size(W, 1) ~= size(W, 2)
    error('eif_synapses_from_weights:badSize', 'W must be square (Ntot x Ntot), not %dx%d.', ...
          size(W, 1), size(W, 2));
  end
  Ntot = size(W, 1);

  % find walks the matrix column by column, so the entries come grouped by
  % presynaptic neuron and, within one, in increasing target order.
  [post, pre, val] = find(W);
  post = post(:);
  pre = pre(:);
  val = double(val(:));

  nEntries = numel(val) + Ntot;
  if nEntries > double(intmax('int32'))
    error('eif_synapses_from_weights:badInput', ...
          'The table would have %.0f entries, more than 32-bit indices can address.', nEntries);
  end

  perNeuron = accumarray(pre, 1, [Ntot 1]);
  wind = int32([0; cumsum(perNeuron + 1)]);

  % Synapse e of neuron j goes to slot e-1 + (j-1): one padding entry per
  % earlier neuron pushes it along. Padding slots keep target 0, weight 0.
  slot = (1:numel(val))' + (pre - 1);
  wpost = zeros(nEntries, 1, 'int32');
  wpost(slot) = int32(post - 1);
  wval = zeros(nEntries, 1);
  wval(slot) = val;
end
