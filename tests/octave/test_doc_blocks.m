function tests = test_doc_blocks()
% The README and the pages in docs/ stay true: every Octave block of a file
% runs, in order, in one fresh octave-cli started in the toolkit's folder;
% every block says by its fence what it is; the scripts their shell blocks
% name exist and the blocks are valid shell; their links and the source
% files they name lead somewhere.
  tests = {@blocks_are_told_apart_by_their_fence, @a_block_without_its_kind_is_refused, ...
           @a_failing_block_fails_its_file_and_is_named, @every_doc_file_runs, ...
           @shell_blocks_name_scripts_that_exist, @links_and_named_files_lead_to_files, ...
           @readme_installs_what_the_scripts_install};
end

% The files whose blocks must hold, the README first.
function files = doc_files()
  root = toolkit_root();
  pages = dir(fullfile(root, 'docs', '*.md'));
  files = [{fullfile(root, 'README.md')}, ...
           cellfun(@(n) fullfile(root, 'docs', n), sort({pages.name}), 'uniformoutput', false)];
  assert(numel(files) >= 4, 'README.md and the docs/ pages not found');
end

function blocks_are_told_apart_by_their_fence()
  text = sprintf(['Intro\n```matlab\nx = 1;\ny = 2;\n```\nprose\n```sh\nls\n```\n' ...
                  '  ```text\n  out\n  ```\n```matlab-only\nmex -setup\n```\n```matlab\nz = 3;\n```\n']);
  blocks = doc_blocks(text, 'fixture.md');
  assert(isequal({blocks.kind}, {'matlab', 'sh', 'text', 'matlab-only', 'matlab'}));
  assert(isequal(blocks(1).code, sprintf('x = 1;\ny = 2;\n')));
  assert(isequal(blocks(3).code, sprintf('  out\n')));
  assert(isequal([blocks.line], [2 7 10 13 16]));
  % The Octave script of a file: its matlab blocks alone, in order.
  script = octave_script(blocks, 'fixture.md');
  assert(~isempty(strfind(script, sprintf('x = 1;\ny = 2;\n'))));
  assert(isempty(strfind(script, 'mex -setup')) && isempty(strfind(script, 'ls')));
  assert(strfind(script, 'y = 2;') < strfind(script, 'z = 3;'));
end

function a_block_without_its_kind_is_refused()
  for text = {sprintf('```\nx = 1;\n```\n'), sprintf('```octave\nx = 1;\n```\n'), ...
              sprintf('```matlab\nx = 1;\n')}
    try
      doc_blocks(text{1}, 'fixture.md');
      error('test:noError', 'block accepted: %s', text{1});
    catch err
      assert(strcmp(err.identifier, 'test_doc_blocks:badFence'), err.message);
      assert(~isempty(strfind(err.message, 'fixture.md line 1')), err.message);
    end
  end
end

% The check itself can fail: a block that raises an error makes its file's
% process exit non-zero, and the report names that block's line; the blocks
% before it ran and those after it did not.
function a_failing_block_fails_its_file_and_is_named()
  text = sprintf(['```matlab\ndisp(''first ran'');\n```\n\n```matlab\n' ...
                  'undefined_thing_here(1);\n```\n```matlab\ndisp(''third ran'');\n```\n']);
  [status, log, where] = run_octave_blocks(doc_blocks(text, 'fixture.md'), 'fixture.md');
  assert(status ~= 0, 'a failing block passed');
  assert(~isempty(strfind(log, 'first ran')) && isempty(strfind(log, 'third ran')), log);
  assert(strcmp(where, 'fixture.md line 5'), where);
end

function every_doc_file_runs()
  files = doc_files();
  failures = {};
  for i = 1:numel(files)
    [~, name, ext] = fileparts(files{i});
    label = [name ext];
    blocks = doc_blocks(fileread(files{i}), label);
    if ~any(strcmp({blocks.kind}, 'matlab'))
      continue;
    end
    [status, log, where] = run_octave_blocks(blocks, label);
    if status ~= 0
      lines = strsplit(log, "\n", 'collapsedelimiters', false);
      failures{end + 1} = sprintf('%s: exit %d in the block at %s:\n%s', label, status, where, ...
                                  strjoin(lines(max(1, end - 25):end), "\n"));
    end
  end
  assert(isempty(failures), strjoin(failures, "\n\n"));
end

function shell_blocks_name_scripts_that_exist()
  root = toolkit_root();
  files = doc_files();
  for i = 1:numel(files)
    blocks = doc_blocks(fileread(files{i}), files{i});
    for b = blocks(strcmp({blocks.kind}, 'sh'))
      where = sprintf('%s line %d', files{i}, b.line);
      scripts = regexp(b.code, '(?:scripts|examples|bench)/[\w.-]+\.(?:sh|m|py)', 'match');
      for s = scripts
        assert(exist(fullfile(root, s{1}), 'file') == 2, '%s names %s, which is not there', where, s{1});
      end
      file = [tempname() '.sh'];
      write_text(file, b.code);
      [status, log] = system(sprintf('bash -n "%s" 2>&1', file));
      delete(file);
      assert(status == 0, '%s is not valid shell: %s', where, log);
    end
  end
end

function links_and_named_files_lead_to_files()
  files = doc_files();
  for i = 1:numel(files)
    text = fileread(files{i});
    % Links outside the code blocks only: a block may hold brackets of its own.
    prose = regexprep(text, '(?ms)^\s*```.*?^\s*```', '');
    targets = regexp(prose, '\]\(([^)#\s]+)(?:#[^)]*)?\)', 'tokens');
    for t = targets
      target = t{1}{1};
      if ~isempty(regexp(target, '^[a-z]+:', 'once'))
        continue;                                   % a web address
      end
      path = fullfile(fileparts(files{i}), target);
      assert(exist(path, 'file') ~= 0, '%s links to %s, which is not there', files{i}, target);
    end
    % A source file named in the prose, as `folder/file.ext` from the
    % checkout's top (what the scripts write, demo-output/ say, is not).
    named = regexp(prose, ['`((?:network|threshold|common|mex|matlab|examples|tests|bench|fuzz|scripts|cmake|docs)/' ...
                           '(?:[\w-]+/)*[\w.-]+\.(?:h|cpp|inc|m|sh|py|txt|md))`'], 'tokens');
    for t = named
      assert(exist(fullfile(toolkit_root(), t{1}{1}), 'file') == 2, '%s names %s, which is not there', ...
             files{i}, t{1}{1});
    end
  end
end

% The quick start's apt-get line holds every package the scripts install for
% the build, the demo and the tests, and no name the scripts do not know.
function readme_installs_what_the_scripts_install()
  root = toolkit_root();
  packages_sh = fileread(fullfile(root, 'scripts', 'packages.sh'));
  listed = regexp(packages_sh, '(?m)^BUILD_PACKAGES=\(([^)]*)\)', 'tokens', 'once');
  assert(~isempty(listed), 'scripts/packages.sh has no BUILD_PACKAGES list');
  needed = strsplit(strtrim(listed{1}));
  blocks = doc_blocks(fileread(fullfile(root, 'README.md')), 'README.md');
  installs = {};
  for b = blocks(strcmp({blocks.kind}, 'sh'))
    for line = regexp(b.code, 'apt-get install ([^''\n]*)', 'tokens')
      words = strsplit(strtrim(line{1}{1}));
      installs = [installs, words(~strncmp(words, '-', 1))];
    end
  end
  assert(~isempty(installs), 'the README installs no packages');
  missing = setdiff(needed, installs);
  assert(isempty(missing), 'the README does not install %s', strjoin(missing, ' '));
  for name = installs
    assert(~isempty(regexp(packages_sh, ['(^|[\s(])' regexptranslate('escape', name{1}) '([\s)]|$)'], 'once')), ...
           'the README installs %s, which scripts/packages.sh does not know', name{1});
  end
end

% The fenced blocks of a markdown text in order: kind (the fence's
% language), code (the lines between the fences, each ending in a newline)
% and line (of the opening fence). A fence without a known kind is refused,
% so that no block is passed over because its kind was forgotten.
function blocks = doc_blocks(text, label)
  % matlab runs here, sh is checked here, python is the Python tests' to
  % run, matlab-only and text are read by people alone.
  kinds = {'matlab', 'matlab-only', 'text', 'sh', 'python'};
  lines = strsplit(strrep(text, "\r", ''), "\n", 'collapsedelimiters', false);
  blocks = struct('kind', {}, 'code', {}, 'line', {});
  open = 0;
  for k = 1:numel(lines)
    fence = regexp(lines{k}, '^\s*```(\S*)\s*$', 'tokens', 'once');
    if isempty(fence)
      if open
        code{end + 1} = lines{k};
      end
    elseif open
      if ~isempty(fence{1})
        error('test_doc_blocks:badFence', '%s line %d: a block opens inside the block of line %d', ...
              label, k, open);
      end
      blocks(end + 1) = struct('kind', kind, 'code', [strjoin(code, "\n") "\n"], 'line', open);
      open = 0;
    else
      kind = fence{1};
      if ~any(strcmp(kind, kinds))
        error('test_doc_blocks:badFence', '%s line %d: a block fenced "%s"; mark it as one of %s', ...
              label, k, kind, strjoin(kinds, ', '));
      end
      open = k;
      code = {};
    end
  end
  if open
    error('test_doc_blocks:badFence', '%s line %d: the block is never closed', label, open);
  end
end

% The Octave script of a file's matlab blocks, each announced by a line on
% stdout so that a failure can be traced to its block.
function script = octave_script(blocks, label)
  script = '';
  for b = blocks(strcmp({blocks.kind}, 'matlab'))
    script = [script sprintf('disp(''<<block %s line %d>>'');\n', label, b.line) b.code];
  end
end

% Runs the matlab blocks in one fresh octave-cli, started in a folder that
% stands for the toolkit's: every top-level entry of the checkout, and
% build/octave holding the plug-ins under test, so that the blocks' own
% paths find them and anything the blocks write stays out of the checkout.
% Figures are drawn off screen. Returns the exit status, what the process
% printed and the block that was running last.
% The log is what the process printed on stdout, then on stderr.
function [status, log, where] = run_octave_blocks(blocks, label)
  here = tempname();
  mkdir(here);
  links = {fullfile(here, 'build', 'octave')};
  root = toolkit_root();
  entries = dir(root);
  for e = entries'
    if ~any(strcmp(e.name, {'.', '..', '.git', 'build'}))
      links{end + 1} = fullfile(here, e.name);
      symlink(fullfile(root, e.name), links{end});
    end
  end
  mkdir(fullfile(here, 'build'));
  symlink(fileparts(which('eif_network')), links{1});
  cleanup = onCleanup(@() remove_stand_in(here, links));
  script = fullfile(here, 'doc_blocks_script.m');
  write_text(script, octave_script(blocks, label));
  setup = ['addpath(fullfile(pwd, ''build'', ''octave'')); ' ...
           'set(0, ''defaultfigurevisible'', ''off''); ' ...
           'if isempty(getenv(''DISPLAY'')), warning(''off'', ''Octave:gnuplot-graphics''); ' ...
           'graphics_toolkit(''gnuplot''); end; ' ...
           'source(''doc_blocks_script.m'');'];
  cli = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  % stderr apart: through a pipe, stdout reaches the log only at exit,
  % after the error message.
  errors = fullfile(here, 'doc_blocks_stderr.txt');
  [status, log] = system(sprintf('cd "%s" && "%s" --no-gui --norc --quiet --eval "%s" 2> "%s"', ...
                                 here, cli, setup, errors));
  log = [log fileread(errors)];
  marks = regexp(log, '<<block (.*?)>>', 'tokens');
  where = 'none (before the first block)';
  if ~isempty(marks)
    where = marks{end}{1};
  end
end

function root = toolkit_root()
  root = fullfile(fileparts(mfilename('fullpath')), '..', '..');
  root = canonicalize_file_name(root);
end

function write_text(file, text)
  f = fopen(file, 'w');
  assert(f > 0, 'cannot write %s', file);
  fwrite(f, text);
  fclose(f);
end

% The links go first, one by one, so that removing the folder can never
% reach into the checkout they point to.
function remove_stand_in(d, links)
  for k = 1:numel(links)
    unlink(links{k});
  end
  system(sprintf('rm -rf "%s"', d));
end
