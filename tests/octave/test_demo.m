function tests = test_demo()
% The demo runs headless to the end and writes its figure and summary.
  tests = {@demo_writes_figure_and_summary};
end

function demo_writes_figure_and_summary()
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', '..', 'examples'));
  outdir = tempname();
  cleanup = onCleanup(@() removeDir(outdir));
  evalc('eif_demo(outdir)');
  info = dir(fullfile(outdir, 'eif_demo.png'));
  assert(numel(info) == 1 && info.bytes > 10000, 'no figure written');
  text = fileread(fullfile(outdir, 'eif_demo_summary.txt'));
  for needed = {'Uncoupled population: 720 neurons', 'eif_rate (Hz)', 'eif_spectrum', ...
                'eif_response: gain', 'E/I network: 4000 E + 1000 I neurons'}
    assert(~isempty(strfind(text, needed{1})), sprintf('summary lacks "%s"', needed{1}));
  end
end

function removeDir(d)
  if exist(d, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(d, 's');
  end
end
