function eif_demo(outdir)
%EIF_DEMO  Simulate EIF neurons with eif_network and hold them against theory.
%   eif_demo(outdir)
%
%   1. An uncoupled population: eight groups of EIF neurons, one population
%      each, that differ only in their constant input mu. Their simulated
%      rates give an f-I curve to compare with eif_rate, and the spike
%      trains of the largest group a power spectrum to compare with
%      eif_spectrum. eif_response gives the same neuron's linear response.
%   2. A balanced network of 4000 excitatory and 1000 inhibitory neurons
%      with random synapses (eif_synapses_random), shown as a raster.
%
%   Writes outdir/eif_demo.png (figure) and outdir/eif_demo_summary.txt
%   (numbers), and prints where they are. outdir defaults to the current
%   folder. Needs the built plug-ins on the path (the build's octave/
%   folder, which holds the helper .m files too); runs headless in
%   octave-cli (gnuplot toolkit) in well under a minute.
%
%   From the simulator's units to the analysis's. eif_network steps
%     V += drift*dt/tau_m + sigma_vec*g*sqrt(dt)/tau_m,  g ~ N(0,1),
%   i.e. dV = f dt + b dW with b = sigma_vec/tau_m and
%   f = (EL - V + DeltaT exp((V-VT)/DeltaT) + mu)/tau_m. Its density
%   obeys the Fokker-Planck equation with flux J = f P - (b^2/2) dP/dV.
%   The analyses write tau_m J = (E0 - V + DeltaT exp((V-VT)/DeltaT)) P
%   - sigma^2 dP/dV, i.e. J = f P - (sigma^2/tau_m) dP/dV. Matching the
%   two: E0 = EL + mu and sigma^2/tau_m = b^2/2, so
%     sigma = sigma_vec / sqrt(2*tau_m)
%   (sigma is the standard deviation of the free membrane potential).
%   With times in ms the analyses return rates in spikes per ms (x1000 for
%   Hz) and take frequencies in kHz.
%
%   See also eif_network, eif_rate, eif_spectrum, eif_response.

  if nargin < 1 || isempty(outdir)
    outdir = pwd;
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  requirePlugins();
  started = tic;

  neuron = demoCell();
  uncoupled = simulateUncoupled(neuron);
  theory = theoryOf(neuron, uncoupled);
  network = simulateNetwork(neuron);

  figureFile = fullfile(outdir, 'eif_demo.png');
  summaryFile = fullfile(outdir, 'eif_demo_summary.txt');
  text = summaryText(neuron, uncoupled, theory, network, toc(started));
  writeText(summaryFile, text);
  fprintf('%s', text);
  fprintf('Summary: %s\n', summaryFile);
  drawFigure(figureFile, neuron, uncoupled, theory, network);
  fprintf('Figure:  %s\n', figureFile);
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

% The neuron of the whole demo (ms, mV). sigma is the analyses' noise
% amplitude; sigmaVec the simulator's.
function c = demoCell()
  c.tau_m = 10;
  c.EL = -65;
  c.VT = -50;
  c.DeltaT = 2;
  c.vth = -30;
  c.vre = -65;
  c.tauref = 2;
  c.sigma = 4;
  c.sigmaVec = c.sigma * sqrt(2 * c.tau_m);
  c.mu = 12;                 % input of the reference group
  c.vlb = -100;              % the simulator's lower bound on V
  c.dV = 0.01;               % grid step of the analyses
end

function args = analysisArgs(c, mu)
  args = {c.EL + mu, c.sigma, c.tauref, c.vre, c.VT, c.vth, c.DeltaT, c.tau_m, c.vlb, c.dV};
end

function u = simulateUncoupled(c)
  u.mu = [6 8 10 12 14 16 18 20];
  u.Ncells = 60 * ones(1, 8);
  u.ref = find(u.mu == c.mu);
  u.Ncells(u.ref) = 300;
  u.dt = 0.05;
  u.T = 6000;
  u.Tburn = 1000;
  u.segments = 5;            % 1000 ms segments for the spectrum
  Npop = numel(u.mu);
  Ntot = sum(u.Ncells);
  pinds = [0 cumsum(u.Ncells)];
  [wind, wpost, wval] = eif_synapses_from_weights(sparse(Ntot, Ntot));
  o = ones(1, Npop);
  % No synapses, no common noise; taurise and the delays do not matter.
  [u.rates, times, ids] = eif_network(u.T, round(u.T / u.dt), u.Tburn, Npop, Ntot, ...
      u.Ncells, u.dt, zeros(1, Ntot), zeros(Npop), zeros(Npop), 5 * o, c.tau_m * o, ...
      c.EL * o, c.vth * o, c.vre * o, c.tauref * o, wind, wpost, wval, pinds, 0, ...
      u.mu, c.sigmaVec * o, c.DeltaT * o, c.VT * o, 0 * o, 0, 0, 2e6);
  n = nnz(times);
  u.times = times(1:n);
  u.ids = ids(1:n);
  u.Ntot = Ntot;
  u.pinds = pinds;
  for p = 1:Npop
    r = u.rates(pinds(p) + 1 : pinds(p + 1));
    u.meanRate(p) = mean(r);
    u.rateSE(p) = std(r) / sqrt(numel(r));
  end
  % Spectrum of the reference group: frequencies on the 1 Hz grid of the
  % segments, so that the mean rate leaks nothing into the estimate.
  u.powerFreqHz = 2:2:300;
  refNeurons = pinds(u.ref) : pinds(u.ref + 1) - 1;
  [S, se, u.K] = eif_spike_spectrum(u.times, u.ids, refNeurons, u.Tburn, u.T, ...
                                    u.powerFreqHz / 1000, u.segments);
  u.power = 1000 * S;         % Hz
  u.powerSE = 1000 * se;
end

function th = theoryOf(c, u)
  th.muFine = linspace(4, 22, 61);
  th.rateFine = zeros(size(th.muFine));
  for i = 1:numel(th.muFine)
    args = analysisArgs(c, th.muFine(i));
    th.rateFine(i) = 1000 * eif_rate(args{:});
  end
  for p = 1:numel(u.mu)
    args = analysisArgs(c, u.mu(p));
    th.rate(p) = 1000 * eif_rate(args{:});
  end
  args = analysisArgs(c, c.mu);
  r0 = eif_rate(args{:});                              % spikes per ms
  th.r0 = 1000 * r0;
  th.powerFreqHz = 1:300;
  th.power = 1000 * eif_spectrum(th.powerFreqHz' / 1000, args{:}, r0);
  th.powerAtSim = 1000 * eif_spectrum(u.powerFreqHz' / 1000, args{:}, r0);
  th.respFreqHz = logspace(0, 3, 60);
  r1 = eif_response(th.respFreqHz' / 1000, args{:}, 1);  % per mV of mu
  th.gain = th.r0 * abs(r1);                           % Hz per mV
  th.phase = angle(r1) * 180 / pi;
end

% Inhibition-dominated E/I network, the same cell in both populations,
% driven by a constant input and private noise.
function net = simulateNetwork(c)
  net.Ncells = [4000 1000];
  net.p0 = 0.1 * ones(2);
  net.J = [2 -12; 4 -12];    % mV ms: a spike moves the target by about J/tau_m
  net.mu = [12 10];
  net.dt = 0.1;
  net.T = 2000;
  net.Tburn = 500;
  net.delay = 10;            % steps: 1 ms
  rand('seed', 1);           % the table is repeatable; the noise is not seeded
  [wind, wpost, wval, pinds] = eif_synapses_random(net.Ncells, net.p0, net.J);
  net.synapses = numel(wval) - sum(net.Ncells);
  Ntot = sum(net.Ncells);
  o = ones(1, 2);
  [net.rates, times, ids] = eif_network(net.T, round(net.T / net.dt), net.Tburn, 2, Ntot, ...
      net.Ncells, net.dt, zeros(1, Ntot), net.p0, net.J, [3 4], c.tau_m * o, c.EL * o, ...
      c.vth * o, c.vre * o, c.tauref * o, wind, wpost, wval, pinds, 0, net.mu, ...
      c.sigmaVec * 1.25 * o, c.DeltaT * o, c.VT * o, net.delay * o, net.delay, 0, 2e6);
  n = nnz(times);
  net.times = times(1:n);
  net.ids = ids(1:n);
  net.pinds = double(pinds);
  for p = 1:2
    r = net.rates(net.pinds(p) + 1 : net.pinds(p + 1));
    net.meanRate(p) = mean(r);
  end
  net.cv = meanCV(net.times, net.ids, 0:50:3999, net.Tburn);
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

function drawFigure(file, c, u, th, net)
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
  h = figure('visible', 'off', 'position', [0 0 1200 900]);

  subplot(2, 2, 1);
  window = [1000 1500];
  shown = net.ids < 400 | (net.ids >= 4000 & net.ids < 4100);
  shown = shown & net.times >= window(1) & net.times <= window(2);
  isE = net.ids < 4000;
  row = net.ids;
  row(~isE) = row(~isE) - 4000 + 400;           % I neurons drawn above the E ones
  plot(net.times(shown & isE), row(shown & isE), '.', 'color', [0.1 0.3 0.8], 'markersize', 3);
  hold on;
  plot(net.times(shown & ~isE), row(shown & ~isE), '.', 'color', [0.85 0.2 0.1], 'markersize', 3);
  hold off;
  xlim(window);
  ylim([0 500]);
  xlabel('time (ms)');
  ylabel('neuron (400 E, 100 I)');
  title(sprintf('E/I network (eif_network): E %.1f Hz, I %.1f Hz', net.meanRate(1), net.meanRate(2)), ...
        'interpreter', 'none');

  subplot(2, 2, 2);
  plot(th.muFine, th.rateFine, '-', 'color', [0 0 0], 'linewidth', 1.5);
  hold on;
  errorbar(u.mu, u.meanRate, 2 * u.rateSE, 'or');
  hold off;
  xlabel('constant input mu (mV)');
  ylabel('firing rate (Hz)');
  legend({'eif_rate', 'eif_network (+-2 SE)'}, 'location', 'northwest', 'interpreter', 'none');
  title('Uncoupled neurons: rate vs input', 'interpreter', 'none');

  subplot(2, 2, 3);
  plot(u.powerFreqHz, u.power, '.', 'color', [0.85 0.2 0.1], 'markersize', 8);
  hold on;
  plot(th.powerFreqHz, th.power, '-', 'color', [0 0 0], 'linewidth', 1.5);
  hold off;
  xlabel('frequency (Hz)');
  ylabel('power (Hz)');
  legend({sprintf('eif_network, %d periodograms', u.K), 'eif_spectrum'}, 'location', 'southeast', ...
         'interpreter', 'none');
  title(sprintf('Spike-train spectrum at mu = %g mV (r0 = %.1f Hz)', c.mu, th.r0), 'interpreter', 'none');

  subplot(2, 2, 4);
  semilogx(th.respFreqHz, th.gain, '-', 'color', [0 0 0], 'linewidth', 1.5);
  xlabel('frequency (Hz)');
  ylabel('gain (Hz/mV)');
  title(sprintf('eif_response: gain r0*abs(r1) to a modulation of mu (r0 = %.1f Hz)', th.r0), ...
        'interpreter', 'none');

  print(h, '-dpng', '-r80', file);
  close(h);
end

function text = summaryText(c, u, th, net, seconds)
  lines = {};
  lines{end + 1} = 'EIF toolkit demo';
  lines{end + 1} = sprintf(['Neuron: tau_m %g ms, EL %g mV, VT %g mV, DeltaT %g mV, vth %g mV, ' ...
                            'vre %g mV, tauref %g ms;'], c.tau_m, c.EL, c.VT, c.DeltaT, c.vth, ...
                            c.vre, c.tauref);
  lines{end + 1} = sprintf(['  noise sigma_vec %.4g mV sqrt(ms) in eif_network = sigma %g mV ' ...
                            'in the analyses (sigma = sigma_vec/sqrt(2 tau_m)).'], c.sigmaVec, c.sigma);
  lines{end + 1} = '';
  lines{end + 1} = sprintf(['Uncoupled population: %d neurons in %d groups, dt %g ms, %g ms ' ...
                            '(rates after %g ms), %d spikes.'], u.Ntot, numel(u.mu), u.dt, u.T, ...
                            u.Tburn, numel(u.times));
  lines{end + 1} = '   mu (mV)  neurons  simulated (Hz)     eif_rate (Hz)';
  for p = 1:numel(u.mu)
    lines{end + 1} = sprintf('   %6g  %7d  %7.2f +- %5.2f   %8.2f', u.mu(p), u.Ncells(p), ...
                             u.meanRate(p), u.rateSE(p), th.rate(p)); %#ok<AGROW>
  end
  lines{end + 1} = sprintf(['Spike-train spectrum at mu = %g mV, %d periodograms of %g ms ' ...
                            '(Hz; simulated +- standard error):'], c.mu, u.K, ...
                           (u.T - u.Tburn) / u.segments);
  lines{end + 1} = '   f (Hz)  simulated           eif_spectrum';
  for f = [2 10 20 40 60 100 200 300]
    i = find(u.powerFreqHz == f);
    lines{end + 1} = sprintf('   %6g  %7.2f +- %5.2f    %7.2f', f, u.power(i), u.powerSE(i), ...
                             th.powerAtSim(i)); %#ok<AGROW>
  end
  [gmax, imax] = max(th.gain);
  lines{end + 1} = sprintf(['eif_response: gain %.2f Hz/mV at 1 Hz, peak %.2f Hz/mV at %.0f Hz, ' ...
                            '%.2f Hz/mV at 1 kHz.'], th.gain(1), gmax, th.respFreqHz(imax), th.gain(end));
  lines{end + 1} = '';
  lines{end + 1} = sprintf(['E/I network: %d E + %d I neurons, %d synapses (p0 %g), J [EE EI; IE II] = ' ...
                            '[%g %g; %g %g] mV ms, delay %g ms,'], net.Ncells(1), net.Ncells(2), ...
                           net.synapses, net.p0(1), net.J(1, 1), net.J(1, 2), net.J(2, 1), ...
                           net.J(2, 2), net.delay * net.dt);
  lines{end + 1} = sprintf(['  dt %g ms, %g ms: %d spikes; mean rate E %.2f Hz, I %.2f Hz; ' ...
                            'mean ISI CV of E cells %.2f.'], net.dt, net.T, numel(net.times), ...
                           net.meanRate(1), net.meanRate(2), net.cv);
  lines{end + 1} = sprintf('Run time %.1f s.', seconds);
  text = sprintf('%s\n', lines{:});
end

function writeText(file, text)
  fid = fopen(file, 'w');
  if fid < 0
    error('eif_demo:cannotWrite', 'Cannot write %s.', file);
  end
  fprintf(fid, '%s', text);
  fclose(fid);
end
