%EIF_NETWORK  Simulate a network of noisy exponential integrate-and-fire neurons (ms, mV; rates in Hz).
%   [rates, times, ids] = eif_network(T, Nt, Tburn, Npop, Ntot, Ncells, dt, ...
%       rates0, p0, J, taurise, tau_m, EL, vth, vre, tauref, wind, wpost, ...
%       wval, pinds, spare, mu_vec, sigma_vec, DeltaT, VT, tauDelay, ...
%       maxDelay, sigma_common, maxns)
%   [...] = eif_network(..., maxns, 'Seed', s, 'Progress', true, 'Threads', k)
%   [rates, times, ids, traces] = eif_network(..., 'Input', U, 'Record', R)
%
%   Euler-Maruyama integration on a fixed step dt of Ntot EIF neurons in
%   Npop populations, each neuron with its own white noise plus one white
%   noise common to all, refractoriness, delayed spikes sent through a
%   sparse synapse table into two exponentially decaying synaptic currents.
%   Units: times in ms, voltages in mV, rates in Hz (spikes per second).
%
%   Each neuron obeys, between spikes,
%     tau_m dV/dt = -(V - EL) + DeltaT exp((V - VT)/DeltaT) + Ie + Ii + mu_vec
%                   + sigma_vec xi(t) + sigma_common (tau_m/tau_m(1)) xi_c(t)
%   (xi, xi_c unit white noises), with the parameters of its population; a
%   step is V += (drift*dt + sigma_vec*g*sqrt(dt))/tau_m
%   + sigma_common*gc*sqrt(dt)/tau_m(1), g and gc standard normal. V is kept
%   above -100 mV. When V > vth the neuron is reset to vre and its spike is
%   scheduled. Every neuron starts at V = -65 mV with Ie = Ii = 0.
%
%   INPUTS, by position COUNTED FROM 0, as the error messages count them;
%   every input number in this help counts so (input k is args{k+1} of a
%   cell args that holds them, as eif_sweep takes them). "Npop-vector" means
%   a row or a column with Npop elements; only the first Npop (Npop+1, Ntot+1)
%   elements of a longer matrix are read, in column order.
%    0 T          total time (ms). Only fix(T) is used, in the denominator
%                 of the rates; it does not set the number of steps.
%    1 Nt         number of time steps (truncated toward zero). Step i runs
%                 at t = i*dt, i = 1..Nt. Pass Nt = round(T/dt).
%    2 Tburn      burn-in (ms): spikes delivered at t > fix(Tburn) count
%                 toward the rates; all delivered spikes are recorded.
%    3 Npop       number of populations (truncated toward zero).
%    4 Ntot       number of neurons (truncated toward zero).
%    5 Ncells     population sizes, Npop-vector. Only its size is checked;
%                 the populations come from pinds (input 19).
%    6 dt         time step (ms).
%    7 rates0     any Ntot-vector. Only its size is checked.
%    8 p0         any Npop x Npop matrix. Only its size is checked.
%    9 J          any Npop x Npop matrix. Only its size is checked.
%                 (p0 and J are the connection probabilities and weights
%                 you built the table from; see eif_synapses_random.)
%   10 taurise    synaptic time constants (ms), Npop-vector, but read
%                 as follows: taurise(1) is the decay constant of Ie and
%                 taurise(2) that of Ii, for every neuron; taurise(p) also
%                 divides the weight of every synapse from population p.
%                 With Npop = 1 pass two values (a 1x2 row passes the size
%                 check); with one value Ii, which no synapse then feeds,
%                 stays 0.
%   11 tau_m      membrane time constants (ms), Npop-vector. tau_m(1) also
%                 scales the common noise of every neuron.
%   12 EL         leak reversal potentials (mV), Npop-vector.
%   13 vth        spike thresholds (mV), Npop-vector.
%   14 vre        reset potentials (mV), Npop-vector.
%   15 tauref     refractory periods (ms), Npop-vector.
%   16 wind       synapse table: start of each neuron's entries, Ntot+1
%                 values (0-based positions into wpost and wval).
%   17 wpost      target of each entry, 0-based neuron index.
%   18 wval       weight of each entry (mV ms), doubles.
%   19 pinds      population boundaries, Npop+1 values: population p
%                 (counted from 0) holds neurons pinds(p+1) .. pinds(p+2)-1
%                 (counted from 0). pinds(1) is never read: the first
%                 population always starts at neuron 0. pinds(end) must be
%                 at least Ntot.
%   20 spare      ignored; pass anything, e.g. 0.
%   21 mu_vec     constant input (mV), Npop-vector.
%   22 sigma_vec  private noise amplitude (mV sqrt(ms)), Npop-vector.
%   23 DeltaT     EIF slope factors (mV), Npop-vector.
%   24 VT         EIF soft thresholds (mV), Npop-vector.
%   25 tauDelay   transmission delay of each population's spikes, in time
%                 steps (not ms), Npop-vector of integers >= 0.
%   26 maxDelay   largest delay in steps (integer >= 0); each neuron has a
%                 ring of maxDelay+1 pending-spike slots.
%   27 sigma_common  amplitude of the noise common to all neurons
%                 (mV sqrt(ms)).
%   28 maxns      capacity of the spike record (integer >= 0). The run
%                 stops at the end of the step in which the maxns-th spike
%                 is delivered. The outputs times and ids always have maxns
%                 columns (16*maxns bytes together, and about 32*maxns at the
%                 call's peak in Octave, which copies each output when it
%                 hands it back): size it to the spikes you expect, not "as
%                 large as possible".
%   Inputs 16, 17, 19 and 25 are converted with int32() (rounding, and
%   saturating); pass integers, as int32 or double. Inputs 10-15, 18 and
%   21-24 must be full double arrays (a complex one is read for its real
%   part). Inputs 0-4, 6 and 26-28 are read as scalars: their first
%   element, as a double (a complex value gives its real part), read from
%   the array's data, so Octave:array-to-scalar never applies; a sparse
%   array of more than one element is refused there.
%
%   OPTIONS, name-value pairs from input 29 on, after maxns (names in any
%   case; when a name comes twice the later value holds). Every input from
%   input 29 on is read as an option: a call with extra trailing inputs,
%   which older versions ignored, is now refused unless they are options.
%   The option errors name the input of the name or of the value in the
%   same count: 'Seed' first is input 29, its value input 30.
%    'Seed', s      a whole number 0 .. 2^32-1 (any numeric class). The call
%                   draws its noise from a private stream that starts where
%                   the C library's rand() starts after srand(s), with no
%                   cached deviate: the same seed gives the same run in any
%                   process, in any order of calls, on any machine whose C
%                   library is glibc. Seed 0 gives the run of seed 1 (the
%                   library takes 0 as 1). The shared generator (rand() and
%                   the cached deviate, see TRAPS) is left exactly as it
%                   was, so the next seedless call runs as if this one had
%                   not happened.
%    'Progress', tf true (logical, or 1) to print, for a run longer than
%                   about 2 s, a line every 5 s or so: the share of steps
%                   done, the simulated time, the wall time elapsed and an
%                   estimate of the time left, and the spikes delivered so
%                   far; then a last line when the run ends. The results are
%                   the same bits as without it. Default false.
%    'Threads', k   a whole number 1 .. 1024: the call may use up to k
%                   threads (the calling one included) for its time steps.
%                   The results, the rand() sequence after the call and the
%                   cached deviate are the same bits for every k; only the
%                   wall time differs. A run takes
%                     min(k, nproc(), floor(Ntot / 2500)) threads, at least 1:
%                   no more than the cores the process may run on (nproc()
%                   gives them, as taskset or a batch system such as Slurm
%                   sets them), and one thread per 2500 neurons at most,
%                   below which another thread costs more in waiting than
%                   it saves. Without 'Threads', k is nproc(): as many
%                   threads as pay. 'Threads', 1 keeps the whole call on the
%                   calling thread. With the environment variable
%                   EIF_THREADS_EXACT set to 1 the run takes exactly k
%                   threads (to see that every count gives the same bits).
%                   Each thread adds a spike only into its own neurons, and
%                   of a neuron's list of targets in increasing order (as
%                   eif_synapses_random and eif_synapses_from_weights make
%                   them; repeats allowed) it reads only that part; a list
%                   in another order is read whole by every thread.
%    'Input', U     a time-varying input (mV) added to each population's
%                   mu_vec, step by step: in step i (at t = i*dt) population
%                   p (counted from 1) takes mu_vec(p) + u instead of
%                   mu_vec(p) (a u of 0, of either sign, leaves every bit
%                   as without the option). U is either
%                   - an Npop x Nt real double matrix: u = U(p, i), read
%                     in place; every entry finite; or
%                   - a struct of waveforms, each field one value (for
%                     every population) or Npop values, u the sum
%                     (sine + step) + pulse of the kinds given:
%                       sine_amp (mV), sine_freq (kHz), sine_phase (rad,
%                         default 0): sine_amp*sin((2*pi*sine_freq)*t +
%                         sine_phase), C library sin, in this order;
%                       step_amp (mV), step_on, step_off (ms, defaults 0
%                         and Inf): step_amp while step_on <= t < step_off;
%                       pulse_amp (mV), pulse_width, pulse_period (ms,
%                         period > 0, Inf for one pulse), pulse_on,
%                         pulse_off (ms, defaults 0 and Inf): pulse_amp
%                         while pulse_on <= t < pulse_off and
%                         mod(t - pulse_on, pulse_period) < pulse_width.
%                     A kind is there when its amplitude field is;
%                     sine_freq, pulse_width and pulse_period are then
%                     needed. For eif_response's E0 + E1 cos(2 pi f t), give
%                     sine_amp E1, sine_freq f and sine_phase pi/2 (help
%                     eif_sine_response for the estimate from the record).
%                   Results are the same bits at every Threads and on every
%                   processor, as without the option.
%    'Record', R    traces of chosen neurons, the fourth output: a struct
%                   with fields neurons (ids COUNTED FROM 0, each in
%                   0 .. Ntot-1, repeats allowed), every (steps between
%                   samples, default 1) and currents (true: Ie and Ii too;
%                   default false); or the vector of ids alone. Sample j is
%                   taken in step j*every, at t = j*every*dt: V as the step
%                   leaves it (after the reset of a neuron that fired), Ie
%                   and Ii as the step's update used them (a spike delivered
%                   in the step shows from the next sample on). The memory
%                   (8 bytes a value) is summed with the rest of the call's
%                   before the run. Without 'Record' there is no fourth
%                   output and the run does no work for it.
%
%   OUTPUTS, all row vectors:
%    rates  1 x Ntot, firing rate of each neuron (Hz): its spikes delivered
%           at t > fix(Tburn), times 1000, divided by fix(T) - fix(Tburn).
%    times  1 x maxns, delivery time of each recorded spike (ms), in
%           delivery order.
%    ids    1 x maxns, neuron of each recorded spike, COUNTED FROM 0 (add 1
%           for a MATLAB index).
%   Record entries that no spike reached stay 0. Spikes happen at t >= dt,
%   so with dt > 0 the recorded spikes are times(1:n) with n = nnz(times).
%    traces (with 'Record' only) struct with fields neurons (1 x n, the ids
%           as given), t (1 x K sample times, ms, K = fix(Nt/every)), V
%           (n x K, mV; row k is neuron neurons(k)) and, with currents, Ie
%           and Ii (n x K). Samples of steps a run does not reach (the
%           spike record filled first) are NaN.
%
%   THE SYNAPSE TABLE. A spike of neuron m (counted from 0) is delivered
%   through the entries k = wind(m+1) .. wind(m+2)-2 (0-based positions):
%   the LAST entry of each neuron, wind(m+2)-1, is NEVER delivered. End
%   every neuron's entries with one padding entry; eif_synapses_random and
%   eif_synapses_from_weights do so. For each delivered entry k the
%   target's current grows by wval(k+1)/taurise(p+1), p the population of
%   the spiking neuron: Ie when p is the first population, Ii for every
%   other. Ie decays with taurise(1) and Ii with taurise(2), whichever
%   population fed it. So a spike from the first population gives the
%   target's potential a total kick of wval/tau_m (mV); one from
%   population p > 1 (counted from 1) gives wval*taurise(2)/taurise(p)
%   /tau_m (before the leak acts). The target feels a delivery from the
%   next step on.
%
%   TRAPS.
%   - Neuron and population indices count from 0: the ids output, wpost,
%     wind and pinds.
%   - Delays are in steps and taken modulo maxDelay+1: a tauDelay of
%     maxDelay+1 acts as 0, one of maxDelay+3 as 2.
%   - A spike is recorded, counted and sent at its delivery, tauDelay steps
%     after the threshold crossing, and the refractory period (V held)
%     runs from the delivery, not from the crossing: between crossing and
%     delivery the neuron integrates freely from vre. Spikes still pending
%     at the end are lost.
%   - The threshold test ignores refractoriness: a neuron held at a vre
%     above its vth fires again in every step. A vre below -100 is kept
%     while the neuron is held.
%   - The rates' window is fix(Tburn) .. fix(T), not Nt*dt, and an early
%     stop (record full) does not shorten it.
%   - Without 'Seed', the noise comes from the C library's rand(), which is
%     never seeded: every Octave/MATLAB process starts the same sequence, and
%     it runs on across calls (a fresh Octave 7.3 process has already taken
%     two values); rand('seed') and rng have no effect on it. Parallel
%     workers are fresh processes, so seedless calls there would all draw
%     the same noise. Pass a seed per worker or trial instead:
%     eif_network(..., 'Seed', k) for trial k (eif_sweep does so), which
%     also lets you repeat any one trial on its own. Calls must not overlap
%     within one process. For speed a seedless call holds the library's
%     rand state and draws from it directly, handing it back at the end so
%     that the next rand() continues the sequence exactly; while a call
%     runs, a rand() made by another thread of the process (C code of a MEX
%     file, say) draws from a spare state instead and leaves the sequence
%     alone.
%   - Inputs 5, 7, 8, 9 are only size-checked and 20 is ignored.
%   - The common noise of every neuron is scaled by tau_m(1), the first
%     population's time constant, not by the neuron's own.
%   - Ie is fed only by the first population and Ii by all the others.
%
%   EXP AND LOG. The step's exp (one per free neuron-step) and log (one per
%   pair of deviates) are computed several values at a time by a copy of
%   the algorithm of the C library (GNU C library 2.36, both its variants),
%   with the same bits as the library's own exp and log. Before the first
%   step uses it, the copy is compared with the library on a few thousand
%   arguments (well under a millisecond); if a single bit differs (another
%   C library, say), the plug-in calls the library one value at a time for
%   the rest of the process, so the results are always those of the
%   library's own calls. To keep the library's calls anyway, set the
%   environment variable EIF_LIBM_CALLS to 1 before the plug-in is loaded:
%   setenv('EIF_LIBM_CALLS', '1') before the first call (or clear
%   eif_network after it). The results are the same bits either way.
%
%   INTERRUPTING. In Octave, Ctrl-C stops a running simulation at the next
%   time step, or during its set-up (the population lookup of many
%   populations takes a while); the call then returns nothing, gives back
%   its memory, and the session goes on. (The MATLAB build does not look
%   for Ctrl-C: a call runs to its end.)
%
%   ERRORS AND WARNINGS (identifier, then message after "eif_network: ").
%   Inputs are checked in order and the first failure is reported.
%   Messages that name an input give its position counted from 0, as this
%   help does.
%    eif_network:notEnoughInputs  fewer than 29 inputs.
%    eif_network:tooManyOutputs   more than 3 outputs asked for (4 with
%                                 'Record').
%    eif_network:notScalar        one of inputs 0-4, 6, 26-28 is empty,
%                                 holds no number (cell, struct, ...), or
%                                 is sparse with more than one element.
%    eif_network:notDouble        one of inputs 10-15, 18, 21-24 is not a
%                                 full double array.
%    eif_network:notNumeric       one of inputs 16, 17, 19, 25 cannot be
%                                 converted with int32 (complex, sparse,
%                                 cell, struct, ...).
%    eif_network:badSize          one of these (text exactly as shown):
%       "Ncells should be Npopx1 or 1xNpop"
%       "rates should be 1xNtot or Ntotx1"
%       "p0 should be NpopxNpop"
%       "J should be NpopxNpop"
%       "taurise should be 1xNpop or Npopx1"   (likewise tau_m, EL, vth,
%                                   vre, tauref: "<name> should be 1xNpop
%                                   or Npopx1")
%       "wind should be (Ntot+1)x1 or 1x(Ntot+1)"
%       "pinds should be (Npop+1)x1 or 1x(Npop+1)"
%       "mu_vec should be Npopx1 or 1xNpop"    (likewise sigma_vec,
%                                   DeltaT, VT, tauDelay: "<name> should
%                                   be Npopx1 or 1xNpop")
%       A negative or NaN Npop fails at Ncells, a negative Ntot at rates.
%    eif_network:badInput   a call the simulator cannot run without reading
%                           or writing outside an array, after the size
%                           checks: a per-population input with fewer than
%                           Npop elements (a size check passes an Npop x 0
%                           array, say), wind with fewer than Ntot+1 or
%                           pinds with fewer than Npop+1, an empty taurise
%                           with Ntot > 0, a negative maxns, maxDelay or
%                           tauDelay, a ring (maxDelay+1)*Ntot beyond
%                           2^31-1 entries, or a synapse table whose
%                           delivered entries lie outside wpost/wval or
%                           point outside 0..Ntot-1. A maxns or maxDelay
%                           of NaN, Inf or beyond 32 bits is named as
%                           given: "maxns (input 28) must lie in 0 ..
%                           2147483647; it is NaN".
%    eif_network:vtInit     "vT initialization failed": some neuron lies
%                           in no population (pinds(end) <= Ntot-1, say).
%    eif_network:unknownOption  an input from input 29 on that is no option
%                           name (Seed, Progress, Threads).
%    eif_network:missingSeed, eif_network:missingProgress,
%    eif_network:missingThreads  the option's name is the last input, with
%                           no value.
%    eif_network:badSeed    the seed is not a whole number in 0 .. 2^32-1.
%    eif_network:badProgress  Progress is not true or false (or 0 or 1).
%    eif_network:badThreads  Threads is not a whole number in 1 .. 1024.
%    eif_network:missingInput, eif_network:missingRecord  as missingSeed.
%    eif_network:badInputOption  'Input' is neither a real double matrix
%                           nor a struct of one element, or has an unknown
%                           field, a field that is no real double array,
%                           a kind given in part (sine_amp without
%                           sine_freq, a pulse_on without pulse_amp, ...).
%    eif_network:badInputSize  U is not Npop x Nt, or a field holds neither
%                           1 nor Npop values.
%    eif_network:badInputValue  an entry of U is NaN or infinite, or a
%                           waveform value is out of its range: amplitudes,
%                           sine_freq, sine_phase and pulse_on finite; the
%                           other times not NaN; pulse_period > 0.
%    eif_network:badRecord  'Record' is no vector of ids nor a struct of
%                           one element with fields neurons, every,
%                           currents (neurons given; currents true or
%                           false).
%    eif_network:badRecordNeuron  an id is not a whole number in 0 .. Ntot-1.
%    eif_network:badRecordEvery  every is not a whole number in
%                           1 .. 2^31-1.
%    eif_network:outOfMemory  the call's memory, summed before any of it is
%                           taken (the outputs, as often as the host holds
%                           them, the per-neuron state, the delay ring,
%                           the int32 copies and the traces), exceeds this machine's
%                           physical memory (or a lower address-space
%                           limit); the message names each part and its
%                           bytes. E.g. maxns = 2^31-1 needs 64 GiB.
%    eif_network:internal   the simulation failed unexpectedly.
%    Warning eif_network:suspectInput  the inputs pass every check but
%                           cannot describe a neuron or a run, so the
%                           outputs may be zeros, Inf or NaN; they are
%                           returned as without the warning. One warning
%                           per call names each such input and value:
%                           dt not finite and positive; Nt not finite or
%                           truncating to 0 or less; T or Tburn not
%                           finite or beyond 32 bits, or fix(T) <=
%                           fix(Tburn); a tau_m, taurise, DeltaT not
%                           finite and positive, a tauref not finite or
%                           negative (0 is fine); an EL, vth, vre, VT,
%                           mu_vec, sigma_vec, sigma_common or delivered
%                           wval not finite; a NaN in wind, wpost, pinds
%                           or tauDelay (int32 makes it 0); steps that end,
%                           at Nt*dt, more than a step past T, or short of
%                           it with Nt = fix(T) (Nt = T: /dt forgotten; a
%                           run with neurons only); a per-population input
%                           other than taurise with more elements than
%                           Npop (mu_vec = 6:2:20 with one population is
%                           read as 6); a tauDelay above maxDelay (taken
%                           modulo maxDelay+1). Silence it
%                           with warning('off', 'eif_network:suspectInput')
%                           or make it an error with warning('error', ...).
%    Warning eif_network:maxSpikes, the message
%       "Maximum number of spikes reached, simulation terminated."
%                           maxns spikes were delivered (also when
%                           maxns = 0) and the run stopped there; the
%                           outputs are returned all the same.
%
%   EXAMPLE: 200 uncoupled neurons, rate against theory.
%     Ntot = 200; dt = 0.05; T = 5000; Nt = round(T/dt); Tburn = 500;
%     tau_m = 10; EL = -65; mu = 12; VT = -50; DeltaT = 2; vth = -30;
%     vre = -65; tauref = 2; sigma = 4;              % sigma: mV, as eif_rate
%     sigma_vec = sigma*sqrt(2*tau_m);               % the simulator's scale
%     [wind, wpost, wval] = eif_synapses_from_weights(sparse(Ntot, Ntot));
%     [rates, times, ids] = eif_network(T, Nt, Tburn, 1, Ntot, Ntot, dt, ...
%         zeros(1, Ntot), 0, 0, [5 5], tau_m, EL, vth, vre, tauref, ...
%         wind, wpost, wval, [0 Ntot], 0, mu, sigma_vec, DeltaT, VT, ...
%         0, 0, 0, 1e6);
%     n = nnz(times); neuron = ids(1:n) + 1;        % MATLAB index
%     theory = 1000*eif_rate(EL + mu, sigma, tauref, vre, VT, vth, ...
%         DeltaT, tau_m, -100, 0.01);                % Hz
%     fprintf('simulated %.2f Hz, theory %.2f Hz\n', mean(rates), theory);
%
%   The same with a seed, repeatable in any process, and 8 such trials
%   spread over the machine's cores:
%     args = {T, Nt, Tburn, 1, Ntot, Ntot, dt, zeros(1, Ntot), 0, 0, ...
%         [5 5], tau_m, EL, vth, vre, tauref, wind, wpost, wval, ...
%         [0 Ntot], 0, mu, sigma_vec, DeltaT, VT, 0, 0, 0, 1e6};
%     [rates, times, ids] = eif_network(args{:}, 'Seed', 42);
%     out = eif_sweep(args, 1:8);      % out.rates(k, :): trial of seed k
%
%   A 10 Hz cosine of 1 mV on the same neurons, and the traces of two of
%   them every 1 ms; the rate's response against eif_response:
%     in = struct('sine_amp', 1, 'sine_freq', 0.01, 'sine_phase', pi/2);
%     [~, times, ids, tr] = eif_network(args{:}, 'Seed', 42, 'Input', in, ...
%         'Record', struct('neurons', [0 1], 'every', 20));
%     plot(tr.t, tr.V);                          % ms, mV
%     r1 = eif_sine_response(times, ids, 0:Ntot-1, 0.01, pi/2, Tburn, T)
%     eif_response(0.01, EL + mu, sigma, tauref, vre, VT, vth, DeltaT, ...
%         tau_m, -100, 0.01, 1)
%
%   See also eif_sweep, eif_synapses_random, eif_synapses_from_weights, eif_rate,
%   eif_spectrum, eif_response, eif_sine_response.

%!test
%! % No neurons: empty rates, nothing recorded, no warning.
%! [r, t, i] = eif_network(10, 5, 0, 1, 0, 1, 1, [], 0, 0, [1 1], 1, 0, 0, ...
%!     0, 0, 0, 0, 0, [0 0], 0, 0, 0, 1, 0, 0, 0, 0, 3);
%! assert(size(r), [1 0]);
%! assert(t, zeros(1, 3));
%! assert(i, zeros(1, 3));

%!error <p0 should be NpopxNpop> eif_network(10, 5, 0, 3, 0, [1 1 1], 1, [], ...
%!     ones(3, 1), 0, 1:3, 1:3, 1:3, 1:3, 1:3, 1:3, 0, 0, 0, 0:3, 0, 1:3, ...
%!     1:3, 1:3, 1:3, 1:3, 0, 0, 3)

%!test
%! % One noisy neuron: a seed gives the same spikes in every call.
%! a = {400, 4000, 0, 1, 1, 0, 0.1, 0, 0, 0, [5 5], 10, -65, -50, -65, 2, ...
%!      [0 0], zeros(1, 0), zeros(1, 0), [0 1], [], 14, 8, 2, -55, 0, 0, 0, 1000};
%! [r1, t1] = eif_network(a{:}, 'Seed', 11);
%! eif_network(a{:});
%! [r2, t2] = eif_network(a{:}, 'seed', 11);
%! assert(nnz(t1) > 5);
%! assert(isequal(t1, t2) && isequal(r1, r2));

%!error <unknown option 'Sed'> eif_network(10, 5, 0, 1, 0, 1, 1, [], 0, 0, ...
%!     [1 1], 1, 0, 0, 0, 0, 0, 0, 0, [0 0], 0, 0, 0, 1, 0, 0, 0, 0, 3, 'Sed', 1)
