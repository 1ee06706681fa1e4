function [rates, times, ids] = eif_sweep_run(job)
%EIF_SWEEP_RUN  One run of eif_sweep: eif_network with the inputs of one job.
%   [rates, times, ids] = eif_sweep_run(job) is eif_network(job.args{:}).
%   eif_sweep hands this function to its workers; it lives in a file of its
%   own because the workers of Octave's parallel package cannot reach the
%   subfunctions of another file.
%
%   See also eif_sweep, eif_network.
  [rates, times, ids] = eif_network(job.args{:});
end
