function results = eif_demo(outdir)
%EIF_DEMO  Simulate EIF neurons with eif_network and hold them against theory.
%   eif_demo(outdir)
%   results = eif_demo(outdir)
%
%   Four runs of eif_network; the first, second and fourth are held
%   against theory, the third is shown:
%   1. Uncoupled neurons in eight groups, one population each, that differ
%      only in their constant input mu: their rates against eif_rate, and
%      the spike trains of the largest group against eif_spectrum.
%   2. Uncoupled neurons that share a weak common noise: the mean
%      cross-spectrum of two of them is |A(f)|^2 sigma_common^2 to first
%      order, A(f) = r0*eif_response(f, ..., 1) being the rate response
%      per mV of input, so the record alone gives the gain |A(f)|. The
%      same panel has it a second time, without the common noise, from
%      uncoupled neurons each driven by a cosine of 1 to 300 Hz through
%      the option 'Input' (eif_demo_sine_gain, eif_sine_response).
%   3. A balanced network of 4000 excitatory and 1000 inhibitory neurons
%      with random synapses (eif_synapses_random), shown as a raster.
%   4. A weakly coupled E/I network described once (eif_check_network),
%      simulated with eif_simulate: its population spectra against the
%      linear-response theory of eif_network_spectra.
%
%   Writes outdir/eif_demo.png (the figure, 7.2 x 4.8 inches at 200 dpi)
%   and outdir/eif_demo_summary.txt (every run's inputs and the numbers),
%   printing one line per stage. outdir defaults to the current folder.
%   results, if asked for, holds the runs' inputs (runs), the estimates
%   (rates, gain, network) and the theory they are held against (theory),
%   and what each panel of the figure says (panels: letter, title, legend).
%   Needs the built plug-ins on the path (the build's octave/ folder,
%   which holds the helper .m files too); runs headless in octave-cli
%   (gnuplot toolkit) in well under a minute.
%
%   From the simulator's units to the analyses'. eif_network steps
%     V += drift*dt/tau_m + sigma_vec*g*sqrt(dt)/tau_m
%          + sigma_common*gc*sqrt(dt)/tau_m(1),  g, gc ~ N(0,1),
%   i.e. tau_m dV/dt = E0 - V + DeltaT exp((V-VT)/DeltaT) + sigma_vec xi
%   + sigma_common xi_c with E0 = EL + mu. The analyses write the noise as
%   sigma*sqrt(2 tau_m) xi, so
%     sigma = sqrt(sigma_vec^2 + sigma_common^2) / sqrt(2*tau_m)
%   (sigma is the standard deviation of the free membrane potential). The
%   common term is an input sigma_common*xi_c added to E0, white, of
%   two-sided intensity sigma_common^2 (mV^2 ms). With times in ms the
%   analyses return rates in spikes per ms (x1000 for Hz) and take
%   frequencies in kHz.
%
%   See also eif_network, eif_rate, eif_spectrum, eif_response,
%   eif_spike_spectrum.

  if nargin < 1 || isempty(outdir)
    outdir = pwd;
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  requirePlugins();
  started = tic;

  neuron = demoCell();
  runs = {uncoupledRun(neuron), commonNoiseRun(neuron), networkRun(neuron)};
  records = cell(size(runs));
  for i = 1:numel(runs)
    stage('simulating %s...', runs{i}.what);
    records{i} = simulate(neuron, runs{i});
  end
  stage('simulating 1500 uncoupled neurons driven by sines of 1 to 300 Hz (gain)...');
  sine = eif_demo_sine_gain(neuron);
  stage('simulating the weakly coupled E/I network and its theory...');
  nt = networkTheory();
  stage('comparing with eif_rate, eif_spectrum and eif_response...');
  fi = rateAndSpectrum(runs{1}, records{1});
  gain = gainFromCrossSpectra(runs{2}, records{2});
  net = networkStatistics(runs{3}, records{3});
  theory = theoryOf(neuron, runs{1}, fi, runs{2}, gain);

  figureFile = fullfile(outdir, 'eif_demo.png');
  summaryFile = fullfile(outdir, 'eif_demo_summary.txt');
  stage('drawing the figure...');
  demo = struct('cell', neuron, 'runs', {runs}, 'rates', fi, 'gain', gain, 'network', net, ...
                'theory', theory, 'networkTheory', nt, 'sineGain', sine, ...
                'analysisArgs', {analysisArgs(neuron, neuron.mu)});
  panels = eif_demo_figure(figureFile, demo);
  text = eif_demo_summary(demo, records, toc(started));
  writeText(summaryFile, text);
  fprintf('%s', text);
  fprintf('Summary: %s\n', summaryFile);
  fprintf('Figure:  %s\n', figureFile);
  if nargout > 0
    results = struct('runs', {runs}, 'rates', fi, 'gain', gain, 'network', net, 'theory', theory, ...
                     'networkTheory', nt, 'panels', panels, 'sineGain', sine);
  end
end

function stage(varargin)
  fprintf([varargin{1} '\n'], varargin{2:end});
  if exist('OCTAVE_VERSION', 'builtin')
    fflush(stdout);          % a line per stage, also through a pipe
  end
end

% The list of plug-ins (eif_plugins) lies beside them in the build's folder.
function requirePlugins()
  names = {'eif_network'};
  if exist('eif_plugins') == 2 %#ok<EXIST>
    names = eif_plugins();
  end
  for i = 1:numel(names)
    if exist(names{i}) ~= 3 %#ok<EXIST>
      error('eif_demo:notBuilt', ['The plug-in %s is not on the path. Build the toolkit ' ...
            'and add the build''s octave folder, e.g. addpath(''build/octave'').'], names{i});
    end
  end
end

% The neuron of the whole demo (ms, mV), the same in every population.
% sigma is the analyses' total noise; each run splits it between private
% and common noise.
function c = demoCell()
  c.tau_m = 10;
  c.EL = -65;
  c.VT = -50;
  c.DeltaT = 2;
  c.vth = -30;
  c.vre = -65;               % (vth - vre)/dV is a whole number: the reset is on the grid
  c.tauref = 2;
  c.sigma = 4;
  c.mu = 12;                 % input of the reference group
  c.vlb = -100;              % the simulator's lower bound on V
  c.dV = 0.01;               % grid step of the analyses
end

function args = analysisArgs(c, mu)
  args = {c.EL + mu, c.sigma, c.tauref, c.vre, c.VT, c.vth, c.DeltaT, c.tau_m, c.vlb, c.dV};
end

% sigma_vec that, with a common noise sigma_common, gives the total sigma.
function s = privateSigma(c, sigmaCommon)
  s = sqrt(c.sigma ^ 2 * 2 * c.tau_m - sigmaCommon ^ 2);
end

% ---- the runs: every input of eif_network that is not the neuron's --------

function r = uncoupledRun(c)
  r.name = 'Uncoupled neurons';
  r.mu = [6 8 10 12 14 16 18 20];
  r.Ncells = 60 * ones(1, 8);
  r.ref = find(r.mu == c.mu);
  r.Ncells(r.ref) = 300;
  r.sigmaCommon = 0;
  r.sigmaVec = privateSigma(c, r.sigmaCommon) * ones(1, 8);
  r.dt = 0.05;
  r.T = 6000;
  r.Tburn = 1000;
  r.segment = 1000;          % ms, periodograms of the spectrum
  r.synapses = 'none';
  r.taurise = 5 * ones(1, 8);
  r.tauDelay = zeros(1, 8);
  r.maxDelay = 0;
  r.maxns = 2e6;
  r.what = sprintf('%d uncoupled neurons in %d groups (rate and spectrum)', sum(r.Ncells), numel(r.mu));
end

% The common noise is weak (a twentieth of the total variance) so that the
% first-order formula holds. Its error grows as sigma_common^2: with
% sigma_common = 8 (a fifth of the variance, same run otherwise) the
% cross-spectrum came out 20-45 % above |A|^2 sigma_common^2 between 30 and
% 180 Hz, so here a quarter of that, 5-11 % (3-6 % in the gain), is
% expected, under the statistical error of most bands.
function r = commonNoiseRun(c)
  r.name = 'Common noise';
  r.mu = c.mu;
  r.Ncells = 400;
  r.sigmaCommon = 4;
  r.sigmaVec = privateSigma(c, r.sigmaCommon);
  r.dt = 0.05;
  r.T = 10500;
  r.Tburn = 500;
  r.segment = 1000;
  r.synapses = 'none';
  r.taurise = [5 5];         % Npop = 1 still needs two entries
  r.tauDelay = 0;
  r.maxDelay = 0;
  r.maxns = 2e6;
  r.what = sprintf('%d uncoupled neurons sharing a common noise (gain)', r.Ncells);
end

% Inhibition-dominated E/I network, the same cell in both populations,
% driven by a constant input and private noise.
function r = networkRun(c)
  r.name = 'E/I network';
  r.mu = [12 10];
  r.Ncells = [4000 1000];
  r.sigmaCommon = 0;
  r.sigmaVec = 1.25 * privateSigma(c, 0) * [1 1];
  r.dt = 0.1;
  r.T = 2000;
  r.Tburn = 500;
  r.synapses = 'random';
  r.p0 = 0.1 * ones(2);
  r.J = [2 -12; 4 -12];      % mV ms: a spike moves the target by about J/tau_m
  r.seed = 1;                % rand('seed') before eif_synapses_random
  r.taurise = [3 4];
  r.tauDelay = [10 10];      % steps: 1 ms
  r.maxDelay = 10;
  r.maxns = 2e6;
  r.what = sprintf('the E/I network (%d E + %d I neurons)', r.Ncells(1), r.Ncells(2));
end

function s = simulate(c, r)
  Npop = numel(r.Ncells);
  Ntot = sum(r.Ncells);
  if strcmp(r.synapses, 'random')
    rand('seed', r.seed);    % the table is repeatable; the noise is not seeded
    [wind, wpost, wval, pinds] = eif_synapses_random(r.Ncells, r.p0, r.J);
    p0 = r.p0;
    J = r.J;
  else
    [wind, wpost, wval] = eif_synapses_from_weights(sparse(Ntot, Ntot));
    pinds = [0 cumsum(r.Ncells)];
    p0 = zeros(Npop);
    J = zeros(Npop);
  end
  s.synapses = numel(wval) - Ntot;          % less one padding entry per neuron
  o = ones(1, Npop);
  [s.rates, times, ids] = eif_network(r.T, round(r.T / r.dt), r.Tburn, Npop, Ntot, ...
      r.Ncells, r.dt, zeros(1, Ntot), p0, J, r.taurise, c.tau_m * o, c.EL * o, ...
      c.vth * o, c.vre * o, c.tauref * o, wind, wpost, wval, pinds, 0, r.mu, ...
      r.sigmaVec, c.DeltaT * o, c.VT * o, r.tauDelay, r.maxDelay, r.sigmaCommon, r.maxns);
  n = nnz(times);
  s.times = times(1:n);
  s.ids = ids(1:n);
  s.pinds = double(pinds(:)');
end

% ---- estimates from the records ------------------------------------------------

function u = rateAndSpectrum(r, s)
  for p = 1:numel(r.mu)
    rates = s.rates(s.pinds(p) + 1 : s.pinds(p + 1));
    u.meanRate(p) = mean(rates);
    u.rateSE(p) = std(rates) / sqrt(numel(rates));
  end
  % Spectrum of the reference group: frequencies on the 1 Hz grid of the
  % segments, so that the mean rate leaks nothing into the estimate.
  u.freqHz = 2:2:300;
  neurons = s.pinds(r.ref) : s.pinds(r.ref + 1) - 1;
  [S, se, u.K] = eif_spike_spectrum(s.times, s.ids, neurons, r.Tburn, r.T, u.freqHz / 1000, ...
                                    (r.T - r.Tburn) / r.segment);
  u.power = 1000 * S;        % Hz
  u.powerSE = 1000 * se;
end

% The pooled train X = sum_i x_i of N neurons has the periodogram
% |X|^2 = sum_i |x_i|^2 + sum_{i~=j} x_i conj(x_j), so per segment and
% frequency (|X|^2 - sum_i |x_i|^2) / (N(N-1)) estimates the mean
% cross-spectrum without bias. Averaged over bands of frequencies, a
% band's standard error comes from the spread of its segment-frequency
% samples, which are independent for white common noise. The spikes lie
% on the time grid (step i at t = i*dt), so one FFT per segment of the
% trains binned at dt gives their Fourier sums exactly.
function g = gainFromCrossSpectra(r, s)
  N = r.Ncells;
  nseg = (r.T - r.Tburn) / r.segment;
  nb = round(r.segment / r.dt);             % steps per segment
  nf = round(r.segment);                    % the 1 Hz grid up to 1 kHz
  step = round((s.times - r.Tburn) / r.dt); % 1 .. nseg*nb after the burn-in
  keep = step >= 1 & step <= nseg * nb;
  step = step(keep);
  neuron = s.ids(keep) + 1;
  seg = floor((step - 1) / nb);
  cross = zeros(nseg, nf);                  % per ms
  for k = 0:nseg - 1
    in = seg == k;
    trains = accumarray([step(in)' - k * nb, neuron(in)'], 1, [nb N]);
    F = fft(trains);
    F = F(2:nf + 1, :);
    cross(k + 1, :) = (abs(sum(F, 2)) .^ 2 - sum(abs(F) .^ 2, 2))' / (N * (N - 1) * r.segment);
  end
  edges = [1 4 8 16 32 64 128 256 512 1001];   % Hz, bands [edge, next edge)
  fHz = (1:nf) * 1000 / r.segment;
  for b = 1:numel(edges) - 1
    in = fHz >= edges(b) & fHz < edges(b + 1);
    samples = cross(:, in);
    g.bandHz(b, :) = [edges(b) edges(b + 1) - 1];
    g.freqHz(b) = sqrt(min(fHz(in)) * max(fHz(in)));    % where a 1/f gain has its band's rms
    g.cross(b) = mean(samples(:));
    g.crossSE(b) = std(samples(:)) / sqrt(numel(samples));
    g.samples(b) = numel(samples);
    g.inBand{b} = fHz(in);
  end
  % |A| = sqrt(C)/sigma_common, in Hz per mV; the bars map C +- 2 SE.
  scale = 1000 / r.sigmaCommon;
  g.gain = scale * sqrt(max(g.cross, 0));
  g.low = scale * sqrt(max(g.cross - 2 * g.crossSE, 0));
  g.high = scale * sqrt(max(g.cross + 2 * g.crossSE, 0));
  g.meanRate = mean(s.rates);
end

function net = networkStatistics(r, s)
  for p = 1:2
    net.meanRate(p) = mean(s.rates(s.pinds(p) + 1 : s.pinds(p + 1)));
  end
  net.times = s.times;
  net.ids = s.ids;
  net.cv = meanCV(s.times, s.ids, 0:50:r.Ncells(1) - 1, r.Tburn);
  % What the raster shows: the first 400 E and 100 I cells in one window.
  net.window = [1000 1500];
  net.shownE = 400;
  net.shownI = 100;
  inWindow = s.times >= net.window(1) & s.times < net.window(2);
  seconds = diff(net.window) / 1000;
  net.shownRate(1) = nnz(inWindow & s.ids < net.shownE) / (net.shownE * seconds);
  isI = s.ids >= r.Ncells(1) & s.ids < r.Ncells(1) + net.shownI;
  net.shownRate(2) = nnz(inWindow & isI) / (net.shownI * seconds);
  net.firstI = r.Ncells(1);
  net.Ntot = sum(r.Ncells);
end

function cv = meanCV(times, ids, neurons, tFrom)
  cvs = [];
  for m = neurons
    s = times(ids == m & times > tFrom);
    if numel(s) > 3
      d = diff(s);
      cvs(end + 1) = std(d) / mean(d); %#ok<AGROW>
    end
  end
  cv = mean(cvs);
end

% ---- theory ---------------------------------------------------------------------

% The Euler scheme sees a crossing only at the end of a step and integrates
% the upswing coarsely: each interspike interval comes out about 3 steps
% too long, so the rate lies low by about 3 dt r0 relative. Measured with
% 250 neurons per input over 20 s, in steps per interval: 2.9 +- 0.3 at
% 48 Hz and 3.1 +- 0.4 at 40 Hz with dt = 0.05 ms, 2.6 +- 0.6 and
% 3.4 +- 0.8 with dt = 0.025 ms (below 30 Hz the bias is lost in the
% noise). biasSteps is the number of steps the expected bias adds.
function th = theoryOf(c, r, u, rc, g)
  th.biasSteps = 3;
  th.muFine = linspace(4, 22, 61);
  for i = 1:numel(th.muFine)
    args = analysisArgs(c, th.muFine(i));
    th.rateFine(i) = 1000 * eif_rate(args{:});
  end
  for p = 1:numel(r.mu)
    args = analysisArgs(c, r.mu(p));
    th.rate(p) = 1000 * eif_rate(args{:});
  end
  slower = @(rate) 1000 ./ (1000 ./ rate + th.biasSteps * r.dt);   % Hz in, Hz out
  th.biasFine = slower(th.rateFine) - th.rateFine;
  th.bias = slower(th.rate) - th.rate;
  args = analysisArgs(c, c.mu);
  r0 = eif_rate(args{:});                              % spikes per ms
  th.r0 = 1000 * r0;
  th.powerFreqHz = 1:300;
  th.power = 1000 * eif_spectrum(th.powerFreqHz' / 1000, args{:}, r0);
  th.powerAtSim = 1000 * eif_spectrum(u.freqHz' / 1000, args{:}, r0);
  th.respFreqHz = logspace(0, 3, 61);
  r1 = eif_response(th.respFreqHz' / 1000, args{:}, 1);  % per mV of E0
  th.gain = th.r0 * abs(r1);                           % Hz per mV
  % The theory of each band: the rms of |A| over the band's frequencies,
  % the quantity the band's mean cross-spectrum estimates.
  for b = 1:numel(g.cross)
    rb = eif_response(g.inBand{b}' / 1000, args{:}, 1);
    th.bandGain(b) = th.r0 * sqrt(mean(abs(rb) .^ 2));
  end
  th.crossPerHz = (th.bandGain / 1000) .^ 2 * rc.sigmaCommon ^ 2 * 1000;   % Hz
end

% A weakly coupled E/I network (about 100 inputs of 0.14-0.49 mV per
% neuron), from one description to simulation and theory.
function nt = networkTheory()
  nt.net = struct('N', [1600 400], 'tau_m', [10 8], 'EL', -65, 'vth', -30, 'vre', -65, ...
                  'tauref', 2, 'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', [22 20], ...
                  'taurise', [1 2], 'p0', 0.05, 'J', [1.5 -4; 3 -4], 'sigma_common', 1.5, ...
                  'dt', 0.05);
  nt.T = 7000;
  nt.Tburn = 1000;
  nt.segment = 200;          % ms: spectra on the 5 Hz grid
  nt.seed = 1;               % 'Seed': the table and the noise
  [rates, times, ids, built] = eif_simulate(nt.net, nt.T, 'Tburn', nt.Tburn, 'Seed', nt.seed);
  nt.spikes = numel(times);
  p = built.pinds;
  freqs = 5:5:200;
  bands = reshape(1:numel(freqs), 5, []);                % 25 Hz bands
  [S, se] = eif_population_spectra(times, ids, p, nt.Tburn, nt.T, freqs, ...
                                   (nt.T - nt.Tburn) / nt.segment);
  [Sth, ~, ~, th] = eif_network_spectra(nt.net, freqs);
  nt.bandHz = mean(freqs(bands), 1);
  for i = 1:2
    x = real(squeeze(S(i, i, :)));
    e = real(squeeze(se(i, i, :)));
    y = real(squeeze(Sth(i, i, :)));
    nt.simulated(i, :) = mean(x(bands), 1);
    nt.simulatedSE(i, :) = sqrt(sum(e(bands) .^ 2, 1)) / size(bands, 1);
    nt.predicted(i, :) = mean(y(bands), 1);
    nt.rate(i) = mean(rates(p(i) + 1 : p(i + 1)));
  end
  nt.rateTheory = th.rates;
  nt.theoryHz = 1:200;
  St = eif_network_spectra(nt.net, nt.theoryHz);
  nt.theoryE = squeeze(St(1, 1, :));
  nt.theoryI = squeeze(St(2, 2, :));
end

function writeText(file, text)
  fid = fopen(file, 'w');
  if fid < 0
    error('eif_demo:cannotWrite', 'Cannot write %s.', file);
  end
  fprintf(fid, '%s', text);
  fclose(fid);
end
