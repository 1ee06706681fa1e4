function panels = eif_demo_figure(file, demo)
%EIF_DEMO_FIGURE  The figure of eif_demo, drawn into a file.
%   panels = eif_demo_figure(file, demo) draws the six panels of eif_demo
%   from its record demo (the neuron, the runs, the estimates and the
%   theory they are held against) into file and returns what each panel
%   says: its letter, title and legend entries.
%
%   See also eif_demo, eif_demo_summary.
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
  u = demo.rates;
  g = demo.gain;
  net = demo.network;
  th = demo.theory;
  nt = demo.networkTheory;
  inches = [7.2 4.8];
  h = figure('visible', 'off', 'paperunits', 'inches', 'papersize', inches, ...
             'paperposition', [0 0 inches]);
  set(h, 'defaultaxesfontsize', 8, 'defaulttextfontsize', 8, 'defaultlinelinewidth', 1);
  black = [0 0 0];
  red = [0.8 0.15 0.1];
  blue = [0.1 0.3 0.75];
  grey = [0.45 0.45 0.45];
  ru = demo.runs{1};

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
                               'southeast', sprintf('Spectrum S(f), \\mu = %g mV, \\pm2 SE', demo.cell.mu));

  % F: gain, simulated from the cross-spectra against eif_response.
  panel(h, 'F', [0.74 0.10 0.245 0.33]);
  shownBand = g.cross > 0;
  simulatedPoints(red, 'o', 3, g.freqHz(shownBand), g.gain(shownBand), ...
                  g.gain(shownBand) - g.low(shownBand), g.high(shownBand) - g.gain(shownBand));
  hold on;
  plot(th.respFreqHz, th.gain, '-', 'color', black, 'linewidth', 1.5);
  % The sines' estimates after the two series the legend names.
  sine = demo.sineGain;
  simulatedPoints(blue, 's', 3, sine.freqHz, sine.gain, sine.gain - sine.low, sine.high - sine.gain);
  hold off;
  set(gca, 'xscale', 'log', 'xtick', [1 10 100 1000]);
  xlim([1 1000]);
  ylim([0 5]);
  panels(end + 1) = labelPanel('F', 'frequency f (Hz)', 'gain |A(f)| (Hz/mV)', ...
                               {'o noise, □ sines', 'linear response'}, 'southwest', ...
                               sprintf('Gain |A(f)|, \\mu = %g mV, \\pm2 SE', demo.cell.mu));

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
