function restore = eif_rand_stream(seed)
%EIF_RAND_STREAM  Point the host's rand at the stream of a seed; return what puts it back.
%   restore = eif_rand_stream(seed) sets the host's generator of rand to
%   a state derived from seed (a whole number in 0 .. 2^32-1) and returns
%   an onCleanup object that, when cleared or when the calling function
%   ends (also by an error), gives the generator back exactly the state and
%   the kind it had before. Used by eif_synapses_random and eif_simulate so
%   that a seed makes a synapse table repeatable without touching the
%   caller's own draws.
%
%   The stream of a seed s:
%     GNU Octave  rand('state', [s 1162430000]): the Mersenne twister
%                 started from the key [s, 0x45494630] ('EIF0'), a key no scalar
%                 rand('state', s) of the caller gives.
%     MATLAB      rng(s, 'twister').
%   The same seed gives the same numbers in any process of the same host;
%   Octave and MATLAB give different ones.
%
%   Octave keeps two generators (rand('seed', ...) makes the old one
%   current, rand('state', ...) the Mersenne twister); which one was
%   current is found by drawing one number and is put back as it was.
%
%   See also eif_synapses_random, eif_simulate, rand, rng.
  if exist('OCTAVE_VERSION', 'builtin')
    state = rand('state');
    caller_seed = rand('seed');
    probe = rand();
    rand('state', state);
    twister_was_current = rand() == probe;
    rand('state', [seed 1162430000]);
    restore = onCleanup(@() put_back_octave(twister_was_current, state, caller_seed));
  else
    saved = rng();
    rng(seed, 'twister');
    restore = onCleanup(@() rng(saved));
  end
end

function put_back_octave(twister_was_current, state, caller_seed)
  if twister_was_current
    rand('state', state);
  else
    rand('state', state);
    rand('seed', caller_seed);
  end
end
