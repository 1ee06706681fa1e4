function tests = test_demo()
% The demo runs headless to the end, writes its figure and summary, and its
% three comparisons hold; the README's first network runs as written.
  tests = {@demo_writes_figure_and_summary, @demo_estimates_agree_with_theory, ...
           @readme_network_example_runs, @demo_panels_say_what_they_show, @demo_sine_gain_agrees_with_theory};
end

function demo_writes_figure_and_summary()
  d = demoRun();
  assert(numel(d.figure) == 1 && d.figure.bytes > 10000, 'no figure written');
  for stage = {'simulating 720 uncoupled neurons', 'sharing a common noise', ...
               'simulating the E/I network', 'drawing the figure'}
    assert(~isempty(strfind(d.printed, stage{1})), sprintf('no stage line "%s"', stage{1}));
  end
  % Every run is described by all of its inputs.
  text = d.summary;
  for run = {'Uncoupled neurons: eif_network with Npop 8, Ntot 720', ...
             'Common noise: eif_network with Npop 1, Ntot 400', ...
             'E/I network: eif_network with Npop 2, Ntot 5000'}
    at = strfind(text, run{1});
    assert(numel(at) == 1, sprintf('summary lacks "%s"', run{1}));
    block = text(at:end);
    for input = {'dt ', 'T ', 'Tburn ', 'mu_vec ', 'sigma_vec ', 'sigma_common ', 'Synapses: ', ...
                 'taurise ', 'tauDelay ', 'maxDelay ', 'maxns '}
      assert(~isempty(strfind(block(1:min(end, 700)), input{1})), ...
             sprintf('"%s" lacks %s', run{1}, input{1}));
    end
  end
  assert(~isempty(strfind(text, 'J [EE EI; IE II] = [2 -12; 4 -12] mV ms')));
end

% The rates agree with eif_rate once the stated bias of dt is allowed for,
% and the gain from the cross-spectra with r0*|eif_response|, both within 4
% standard errors; the gain also within a tenth of the cross-spectrum for
% the first-order formula's own error.
function demo_estimates_agree_with_theory()
  d = demoRun();
  r = d.results;
  off = (r.rates.meanRate - r.theory.rate - r.theory.bias) ./ r.rates.rateSE;
  assert(all(abs(off) < 4), sprintf('rates off by %s standard errors', mat2str(off, 2)));
  theory = r.theory.crossPerHz / 1000;
  tolerance = 4 * r.gain.crossSE + 0.1 * theory;
  assert(all(abs(r.gain.cross - theory) < tolerance), ...
         sprintf('cross-spectra %s, theory %s', mat2str(r.gain.cross, 3), mat2str(theory, 3)));
  % Sharp enough to show the fall of the gain: the 2 SE ranges of the bands
  % at 8-15 Hz and at 64-127 Hz lie apart.
  assert(isequal(r.gain.bandHz([3 6], :), [8 15; 64 127]));
  assert(r.gain.high(6) < r.gain.low(3));
end

function readme_network_example_runs()
  here = fileparts(mfilename('fullpath'));
  readme = fileread(fullfile(here, '..', '..', 'README.md'));
  blocks = regexp(readme, '```matlab\n(.*?)```', 'tokens');
  code = '';
  for i = 1:numel(blocks)
    if ~isempty(strfind(blocks{i}{1}, 'eif_synapses_random'))
      code = blocks{i}{1};
    end
  end
  assert(~isempty(code), 'README has no eif_network example');
  headlessFigures();
  cleanup = onCleanup(@() close('all'));
  printed = evalc(code);
  assert(numel(rates) == 1000 && all(isfinite(rates)));
  assert(n > 0 && all(times(1:n) > 0) && all(times(n + 1:end) == 0));
  assert(all(ids(1:n) >= 0 & ids(1:n) < 1000));
  lines = findobj(gcf, 'type', 'line');
  assert(numel(lines) == 1 && numel(get(lines, 'xdata')) == n, 'no raster plotted');
  assert(~isempty(regexp(printed, '^E \d+\.\d Hz, I \d+\.\d Hz', 'once')));
  assert(mean(rates(1:800)) > 1 && mean(rates(801:end)) > 1, 'the example network is silent');
end

% The raster is a subsample; panel D shows a second, weakly coupled network,
% its simulation and its theory; the legend of the gain uses no code names.
function demo_panels_say_what_they_show()
  panels = demoRun().results.panels;
  said = @(letter) panels(strcmp({panels.letter}, letter));
  assert(sort([panels.letter]), 'ABCDEF');
  assert(strncmp(said('A').title, '500 of 5000 cells: E ', 21), said('A').title);
  d = said('D');
  assert(d.title, 'Second network, weakly coupled');
  assert(d.legend, {'E theory', 'I theory', 'E simulated', 'I simulated'});
  f = said('F');
  assert(isempty(regexp([f.legend{:}], '_|\*|eif', 'once')), strjoin(f.legend, ', '));
  assert(numel(f.legend), 2);
end

% Panel F's second estimate, from sines through 'Input': the gain at each of
% its five frequencies within 3 standard errors of r0*|eif_response|.
function demo_sine_gain_agrees_with_theory()
  d = demoRun();
  s = d.results.sineGain;
  assert(isequal(s.freqHz, [1 10 30 100 300]));
  theory = d.results.theory.r0 * abs(arrayfun(@(f) eif_response(f / 1000, -53, 4, 2, -65, -50, -30, 2, 10, ...
                                                               -100, 0.01, 1), s.freqHz));
  se = (s.high - s.low) / 4;
  assert(all(abs(s.gain - theory) < 3 * se), sprintf('gain %s against %s', mat2str(s.gain, 3), mat2str(theory, 3)));
  assert(~isempty(strfind(d.summary, 'Sines: eif_network with Npop 5')));
end

% One run of the demo serves the tests of this file: what it printed, the
% results it returns, the summary and the figure's size.
function d = demoRun()
  persistent cached
  if isempty(cached)
    here = fileparts(mfilename('fullpath'));
    addpath(fullfile(here, '..', '..', 'examples'));
    outdir = tempname();
    cleanup = onCleanup(@() removeDir(outdir));
    results = [];
    printed = evalc('results = eif_demo(outdir);');
    cached.printed = printed;
    cached.results = results;
    cached.summary = fileread(fullfile(outdir, 'eif_demo_summary.txt'));
    cached.figure = dir(fullfile(outdir, 'eif_demo.png'));
  end
  d = cached;
end

function removeDir(d)
  if exist(d, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(d, 's');
  end
end

function headlessFigures()
  set(0, 'defaultfigurevisible', 'off');
  if isempty(getenv('DISPLAY'))
    warning('off', 'Octave:gnuplot-graphics');
    graphics_toolkit('gnuplot');
  end
end
