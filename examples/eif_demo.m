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
  panels = drawFigure(figureFile, neuron, runs, fi, gain, net, theory, nt, sine);
  text = summaryText(neuron, runs, records, fi, gain, net, theory, nt, sine, toc(started));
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

% ---- figure ---------------------------------------------------------------------

% Draws the figure into file and returns what each panel says: its letter,
% title and legend entries.
function panels = drawFigure(file, c, runs, u, g, net, th, nt, sine)
  if exist('OCTAVE_VERSION', 'builtin') && isempty(getenv('DISPLAY'))
    % Without a display only gnuplot renders off screen in octave-cli.
    [status, ~] = system(sprintf('%s --version', gnuplot_binary()));
    if status ~= 0
      error('eif_demo:noGnuplot', ['No display and no gnuplot to draw %s: install gnuplot ' ...
            '(Debian package gnuplot-nox). The summary is written.'], file);
    end
    warning('off', 'Octave:gnuplot-graphics');
    graphics_toolkit('gnuplot');
  end
  if exist('OCTAVE_VERSION', 'builtin')
    % errorbar's zero-length x bars on the log axis of panel F
    warning('off', 'Octave:negative-data-log-axis', 'local');
  end
  inches = [7.2 4.8];
  h = figure('visible', 'off', 'paperunits', 'inches', 'papersize', inches, ...
             'paperposition', [0 0 inches]);
  set(h, 'defaultaxesfontsize', 8, 'defaulttextfontsize', 8, 'defaultlinelinewidth', 1);
  black = [0 0 0];
  red = [0.8 0.15 0.1];
  blue = [0.1 0.3 0.75];
  grey = [0.45 0.45 0.45];
  ru = runs{1};

  % A: the E/I network, E cells below the line and I cells above it.
  panel(h, 'A', [0.065 0.60 0.245 0.32]);
  E = net.ids < net.shownE;
  I = net.ids >= net.firstI & net.ids < net.firstI + net.shownI;
  shown = net.times >= net.window(1) & net.times < net.window(2);
  row = net.ids;
  row(I) = row(I) - net.firstI + net.shownE;
  plot(net.times(shown & E), row(shown & E), '.', 'color', blue, 'markersize', 2);
  hold on;
  plot(net.times(shown & I), row(shown & I), '.', 'color', red, 'markersize', 2);
  plot(net.window, net.shownE * [1 1], '-', 'color', black);
  hold off;
  xlim(net.window);
  ylim([0 net.shownE + net.shownI]);
  set(gca, 'ytick', [0 100 200 300 400 500]);
  text(net.window(2) + 8, net.shownE / 2, 'E', 'color', blue, 'fontweight', 'bold');
  text(net.window(2) + 8, net.shownE + net.shownI / 2, 'I', 'color', red, 'fontweight', 'bold');
  xlabel('time (ms)');
  ylabel('neuron (subsample)');
  aTitle = sprintf('%d of %d cells: E %.1f, I %.1f Hz', net.shownE + net.shownI, ...
                   net.Ntot, net.shownRate(1), net.shownRate(2));
  title(aTitle);
  panels = struct('letter', 'A', 'title', aTitle, 'legend', {{}});

  % B: rate against input.
  panel(h, 'B', [0.39 0.60 0.255 0.32]);
  plot(th.muFine, th.rateFine, '-', 'color', black);
  hold on;
  simulatedPoints(red, 'o', 3, ru.mu, u.meanRate, 2 * u.rateSE);
  hold off;
  xlim([4 22]);
  panels(end + 1) = labelPanel('B', 'input \mu (mV)', 'rate r_0 (Hz)', {'eif_rate', 'simulated'}, ...
                               'northwest', 'Rate r_0(\mu), \pm2 SE');

  % C: the difference, where the error bars and the bias of dt show.
  panel(h, 'C', [0.74 0.60 0.245 0.32]);
  plot(th.muFine, th.biasFine, '--', 'color', grey, 'linewidth', 1.5);
  hold on;
  plot([4 22], [0 0], '-', 'color', black);
  simulatedPoints(red, 'o', 3, ru.mu, u.meanRate - th.rate, 2 * u.rateSE);
  hold off;
  xlim([4 22]);
  ylim([-0.9 0.5]);
  panels(end + 1) = labelPanel('C', 'input \mu (mV)', 'simulated - theory (Hz)', ...
                               {sprintf('dt bias (%d steps)', th.biasSteps)}, 'southwest', ...
                               sprintf('Rate error at dt = %g ms, \\pm2 SE', ru.dt));

  % E: spike-train spectrum.
  panel(h, 'E', [0.39 0.10 0.255 0.33]);
  simulatedPoints(red, '.', 4, u.freqHz, u.power, 2 * u.powerSE);
  hold on;
  plot(th.powerFreqHz, th.power, '-', 'color', black, 'linewidth', 1.5);
  hold off;
  xlim([0 300]);
  panels(end + 1) = labelPanel('E', 'frequency f (Hz)', 'power S(f) (Hz)', {'simulated', 'eif_spectrum'}, ...
                               'southeast', sprintf('Spectrum S(f), \\mu = %g mV, \\pm2 SE', c.mu));

  % F: gain, simulated from the cross-spectra against eif_response.
  panel(h, 'F', [0.74 0.10 0.245 0.33]);
  shownBand = g.cross > 0;
  simulatedPoints(red, 'o', 3, g.freqHz(shownBand), g.gain(shownBand), ...
                  g.gain(shownBand) - g.low(shownBand), g.high(shownBand) - g.gain(shownBand));
  hold on;
  plot(th.respFreqHz, th.gain, '-', 'color', black, 'linewidth', 1.5);
  % The sines' estimates after the two series the legend names.
  simulatedPoints(blue, 's', 3, sine.freqHz, sine.gain, sine.gain - sine.low, sine.high - sine.gain);
  hold off;
  set(gca, 'xscale', 'log', 'xtick', [1 10 100 1000]);
  xlim([1 1000]);
  ylim([0 5]);
  panels(end + 1) = labelPanel('F', 'frequency f (Hz)', 'gain |A(f)| (Hz/mV)', ...
                               {'o noise, □ sines', 'linear response'}, 'southwest', ...
                               sprintf('Gain |A(f)|, \\mu = %g mV, \\pm2 SE', c.mu));

  % D: population spectra of the weakly coupled network, simulated
  % against eif_network_spectra.
  panel(h, 'D', [0.065 0.10 0.245 0.33]);
  plot(nt.theoryHz, nt.theoryE, '-', 'color', blue, 'linewidth', 1.5);
  hold on;
  plot(nt.theoryHz, nt.theoryI, '-', 'color', red, 'linewidth', 1.5);
  simulatedPoints(blue, 'o', 3, nt.bandHz, nt.simulated(1, :), 2 * nt.simulatedSE(1, :));
  simulatedPoints(red, 'o', 3, nt.bandHz, nt.simulated(2, :), 2 * nt.simulatedSE(2, :));
  hold off;
  xlim([0 200]);
  ylim([0 1.6] * max(nt.theoryI));   % room for the legend above the curves
  panels(end + 1) = labelPanel('D', 'frequency f (Hz)', 'power (Hz)', ...
                               {'E theory', 'I theory', 'E simulated', 'I simulated'}, 'northeast', ...
                               'Second network, weakly coupled');

  print(h, '-dpng', '-r200', file);
  close(h);
end

% Simulated values with their error bars (errorbar's arguments after the
% first three), in one colour.
function simulatedPoints(color, marker, markerSize, varargin)
  bars = errorbar(varargin{:}, marker);
  set(bars, 'color', color, 'markersize', markerSize);
end

% Axis labels and title (TeX), and a legend whose entries, plug-in names,
% are shown as written; returns what the panel says.
function said = labelPanel(letter, xText, yText, entries, where, titleText)
  xlabel(xText);
  ylabel(yText);
  legend(entries, 'location', where, 'interpreter', 'none');
  legend('boxoff');
  title(titleText);
  said = struct('letter', letter, 'title', titleText, 'legend', {entries});
end

function panel(h, letter, position)
  axes('parent', h, 'position', position);
  annotation(h, 'textbox', [position(1) - 0.06, position(2) + position(4) + 0.01, 0.04, 0.05], ...
             'string', letter, 'fontsize', 11, 'fontweight', 'bold', 'linestyle', 'none');
end

% ---- summary --------------------------------------------------------------------

function text = summaryText(c, runs, records, u, g, net, th, nt, sine, seconds)
  L = {};
  L{end + 1} = 'EIF toolkit demo';
  L{end + 1} = sprintf(['Neuron, in every population: tau_m %g ms, EL %g mV, VT %g mV, ' ...
                        'DeltaT %g mV, vth %g mV, vre %g mV, tauref %g ms.'], c.tau_m, c.EL, ...
                       c.VT, c.DeltaT, c.vth, c.vre, c.tauref);
  L{end + 1} = sprintf(['Analyses: E0 = EL + mu, sigma = sqrt(sigma_vec^2 + sigma_common^2)' ...
                        '/sqrt(2 tau_m) = %g mV, vlb %g mV, dV %g mV.'], c.sigma, c.vlb, c.dV);
  for i = 1:numel(runs)
    L{end + 1} = '';
    L = [L, describeRun(runs{i}, records{i})]; %#ok<AGROW>
    switch i
      case 1
        L = [L, rateLines(runs{i}, u, th), spectrumLines(runs{i}, c, u, th)]; %#ok<AGROW>
      case 2
        L = [L, gainLines(runs{i}, g, th)]; %#ok<AGROW>
      case 3
        L{end + 1} = sprintf(['  Result: mean rate E %.2f Hz, I %.2f Hz; mean ISI CV of every ' ...
                              '50th E cell %.2f. Raster: %d E and %d I cells, %g-%g ms ' ...
                              '(E %.2f Hz, I %.2f Hz there).'], net.meanRate(1), ...
                             net.meanRate(2), net.cv, net.shownE, net.shownI, net.window(1), ...
                             net.window(2), net.shownRate(1), net.shownRate(2)); %#ok<AGROW>
    end
  end
  L{end + 1} = '';
  L = [L, sineGainLines(c, sine)];
  L{end + 1} = '';
  L = [L, networkTheoryLines(nt)];
  [gmax, imax] = max(th.gain);
  L{end + 1} = '';
  L{end + 1} = sprintf(['eif_response at mu = %g mV: gain %.2f Hz/mV at 1 Hz, peak %.2f Hz/mV ' ...
                        'at %.0f Hz, %.2f Hz/mV at 1 kHz.'], c.mu, th.gain(1), gmax, ...
                       th.respFreqHz(imax), th.gain(end));
  L{end + 1} = sprintf('Run time %.1f s.', seconds);
  text = sprintf('%s\n', L{:});
end

% Every input of the run's eif_network call, so that it can be repeated.
function L = describeRun(r, s)
  Npop = numel(r.Ncells);
  L{1} = sprintf('%s: eif_network with Npop %d, Ntot %d, Ncells [%s].', r.name, Npop, ...
                 sum(r.Ncells), num2str(r.Ncells));
  L{end + 1} = sprintf(['  dt %g ms, T %g ms (Nt %d), Tburn %g ms; mu_vec [%s] mV; sigma_vec [%s] ' ...
                        'mV sqrt(ms); sigma_common %g mV sqrt(ms).'], r.dt, r.T, ...
                       round(r.T / r.dt), r.Tburn, num2str(r.mu), num2str(r.sigmaVec, '%.8g  '), ...
                       r.sigmaCommon);
  if strcmp(r.synapses, 'random')
    L{end + 1} = sprintf(['  Synapses: rand(''seed'', %d); eif_synapses_random(Ncells, p0, J), ' ...
                          'p0 [%g %g; %g %g], J [EE EI; IE II] = [%g %g; %g %g] mV ms: %d synapses.'], ...
                         r.seed, r.p0(1, 1), r.p0(1, 2), r.p0(2, 1), r.p0(2, 2), r.J(1, 1), ...
                         r.J(1, 2), r.J(2, 1), r.J(2, 2), s.synapses);
  else
    L{end + 1} = '  Synapses: none (eif_synapses_from_weights of an all-zero matrix).';
  end
  L{end + 1} = sprintf(['  taurise [%s] ms, tauDelay [%s] steps, maxDelay %d, maxns %d; ' ...
                        'rates0 zeros, spare 0. %d spikes recorded.'], num2str(r.taurise), ...
                       num2str(r.tauDelay), r.maxDelay, r.maxns, numel(s.times));
end

function L = rateLines(r, u, th)
  L{1} = sprintf(['  Rates after %g ms, +- 1 standard error over the neurons. At dt %g ms every ' ...
                  'interval comes out'], r.Tburn, r.dt);
  L{end + 1} = sprintf(['  about %d steps too long (a crossing is seen only at the end of a step), ' ...
                        'so the rates lie below'], th.biasSteps);
  L{end + 1} = sprintf(['  eif_rate by about %d dt r0^2 (%.1f %% at %.0f Hz): the expected bias ' ...
                        'below, which is not noise.'], th.biasSteps, -100 * th.bias(end) / th.rate(end), ...
                       th.rate(end));
  L{end + 1} = '   mu (mV)  neurons  simulated (Hz)   eif_rate (Hz)  (sim-theory)/SE  expected bias (Hz)  (sim-theory-bias)/SE';
  for p = 1:numel(r.mu)
    d = u.meanRate(p) - th.rate(p);
    L{end + 1} = sprintf('   %6g  %7d  %7.2f +- %5.2f   %7.2f        %+5.1f            %+6.2f               %+5.1f', ...
                         r.mu(p), r.Ncells(p), u.meanRate(p), u.rateSE(p), th.rate(p), ...
                         d / u.rateSE(p), th.bias(p), (d - th.bias(p)) / u.rateSE(p)); %#ok<AGROW>
  end
end

function L = spectrumLines(r, c, u, th)
  L{1} = sprintf(['  Spike-train spectrum at mu = %g mV: %d periodograms of %g ms ' ...
                  '(Hz; simulated +- standard error):'], c.mu, u.K, r.segment);
  L{end + 1} = '   f (Hz)  simulated           eif_spectrum';
  for f = [2 10 20 40 60 100 200 300]
    i = find(u.freqHz == f);
    L{end + 1} = sprintf('   %6g  %7.2f +- %5.2f    %7.2f', f, u.power(i), u.powerSE(i), ...
                         th.powerAtSim(i)); %#ok<AGROW>
  end
end

function L = gainLines(r, g, th)
  L{1} = sprintf(['  Gain from the record: mean cross-spectrum C of the %d x %d pairs, %d segments ' ...
                  'of %g ms, in bands'], r.Ncells, r.Ncells - 1, (r.T - r.Tburn) / r.segment, ...
                 r.segment);
  L{end + 1} = sprintf(['  of the 1 Hz grid; |A| = sqrt(C)/sigma_common against r0*|eif_response|' ...
                        ' (rms over the band). Mean rate %.2f Hz.'], g.meanRate);
  L{end + 1} = '   band (Hz)   samples  C simulated (Hz)     |A|^2 sigma_c^2 (Hz)  gain simulated (Hz/mV)  eif_response (Hz/mV)';
  for b = 1:numel(g.cross)
    L{end + 1} = sprintf('   %4d-%4d  %7d    %8.4f +- %6.4f     %8.4f              %5.2f (%4.2f-%4.2f)        %5.2f', ...
                         g.bandHz(b, 1), g.bandHz(b, 2), g.samples(b), 1000 * g.cross(b), ...
                         1000 * g.crossSE(b), th.crossPerHz(b), g.gain(b), g.low(b), g.high(b), ...
                         th.bandGain(b)); %#ok<AGROW>
  end
  L{end + 1} = sprintf(['   (the range in brackets: C +- 2 standard errors. The formula holds to ' ...
                        'first order in sigma_common;'], r.sigmaCommon);
  L{end + 1} = sprintf(['   the common noise is %.0f %% of each neuron''s noise variance ' ...
                        'here.)'], 100 * r.sigmaCommon ^ 2 / (r.sigmaCommon ^ 2 + r.sigmaVec ^ 2));
end

% The gain from sines (eif_demo_sine_gain), against eif_response per mV.
function L = sineGainLines(c, s)
  L{1} = sprintf(['Sines: eif_network with Npop %d, %d uncoupled neurons each (the neuron above, ' ...
                  'mu_vec %g mV, sigma_vec %.4g, no synapses), dt %g ms, T %g ms, Tburn %g ms, Seed %d;'], ...
                 numel(s.freqHz), s.Ncells, c.mu, c.sigma * sqrt(2 * c.tau_m), s.dt, s.T, s.Tburn, s.seed);
  L{end + 1} = sprintf(['  Input: population p driven by sine_amp(p) cos(2 pi f(p) t) (sine_phase pi/2), ' ...
                        'f %s Hz, sine_amp %s mV.'], mat2str(s.freqHz), mat2str(s.amp));
  L{end + 1} = '  Gain from the record (eif_sine_response: first Fourier coefficient over whole periods):';
  L{end + 1} = '     f (Hz)  r1 simulated (per amp)        eif_response (per mV)     gain simulated (Hz/mV)  eif_response (Hz/mV)';
  args = analysisArgs(c, c.mu);
  r0 = 1000 * eif_rate(args{:});
  for k = 1:numel(s.freqHz)
    theory = eif_response(s.freqHz(k) / 1000, args{:}, 1);
    L{end + 1} = sprintf('   %6g   %7.4f%+7.4fi +- %.4f    %7.4f%+7.4fi            %5.2f (%4.2f-%4.2f)        %5.2f', ...
                         s.freqHz(k), real(s.r1(k)) / s.amp(k), imag(s.r1(k)) / s.amp(k), ...
                         abs(s.se(k)) / s.amp(k), real(theory), imag(theory), s.gain(k), s.low(k), ...
                         s.high(k), r0 * abs(theory)); %#ok<AGROW>
  end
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

function L = networkTheoryLines(nt)
  n = nt.net;
  L{1} = sprintf(['Weakly coupled E/I network: eif_simulate of a description (help ' ...
                  'eif_check_network): N [%d %d], tau_m [%g %g] ms, mu [%g %g] mV,'], n.N, ...
                 n.tau_m, n.mu);
  L{end + 1} = sprintf(['  sigma [%g %g] mV sqrt(ms), sigma_common %g, p0 %g, J [EE EI; IE II] = ' ...
                        '[%g %g; %g %g] mV ms, taurise [%g %g] ms, no delay, dt %g ms,'], n.sigma, ...
                       n.sigma_common, n.p0(1), n.J(1, 1), n.J(1, 2), n.J(2, 1), n.J(2, 2), ...
                       n.taurise, n.dt);
  L{end + 1} = sprintf(['  T %g ms, Tburn %g ms, ''Seed'' %d (the table and the noise): %d spikes. ' ...
                        'Rates E %.2f Hz, I %.2f Hz; eif_mean_field %.2f, %.2f Hz.'], nt.T, ...
                       nt.Tburn, nt.seed, nt.spikes, nt.rate, nt.rateTheory);
  L{end + 1} = sprintf(['  Population spectra (Hz), %d segments of %g ms, bands of 25 Hz: ' ...
                        'simulated +- SE, eif_network_spectra.'], ...
                       (nt.T - nt.Tburn) / nt.segment, nt.segment);
  L{end + 1} = '   band (Hz)   E simulated         E theory   I simulated         I theory';
  for b = 1:numel(nt.bandHz)
    L{end + 1} = sprintf('   %5.1f      %7.4f +- %6.4f   %7.4f    %7.4f +- %6.4f   %7.4f', ...
                         nt.bandHz(b), nt.simulated(1, b), nt.simulatedSE(1, b), ...
                         nt.predicted(1, b), nt.simulated(2, b), nt.simulatedSE(2, b), ...
                         nt.predicted(2, b)); %#ok<AGROW>
  end
end

function writeText(file, text)
  fid = fopen(file, 'w');
  if fid < 0
    error('eif_demo:cannotWrite', 'Cannot write %s.', file);
  end
  fprintf(fid, '%s', text);
  fclose(fid);
end
