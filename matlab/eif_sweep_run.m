function [rates, times, ids, failure] = eif_sweep_run(job)
%EIF_SWEEP_RUN  One run of eif_sweep: eif_network with the inputs of one job.
%   [rates, times, ids, failure] = eif_sweep_run(job) is
%   eif_network(job.args{:}), with failure empty. An error of the run is
%   caught and handed back as failure, a struct with the error's message
%   and identifier (the outputs then empty), so that eif_sweep can end
%   with it in every mode: a worker process of Octave's parallel package
%   passes an error on only as its own "could not receive result".
%   eif_sweep hands this function to its workers; it lives in a file of its
%   own because the workers cannot reach the subfunctions of another file.
%
%   See also eif_sweep, eif_network.
  failure = [];
  try
    [rates, times, ids] = eif_network(job.args{:});
  catch err
    rates = [];
    times = [];
    ids = [];
    failure = struct('message', err.message, 'identifier', err.identifier);
  end
end
