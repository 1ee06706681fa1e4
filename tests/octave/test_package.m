function tests = test_package()
% The toolkit's one version number, and its helpers found where a user
% puts the built plug-ins on the path.
  tests = {@version_is_the_one_of_the_version_file, @build_mex_help_found_beside_the_plugins};
end

function root = toolkit_root()
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
end

function version_is_the_one_of_the_version_file()
  expected = strtrim(fileread(fullfile(toolkit_root(), 'VERSION')));
  assert(~isempty(regexp(expected, '^\d+\.\d+\.\d+$', 'once')), 'VERSION holds %s', expected);
  assert(eif_version(), expected);
  printed = evalc('eif_version');
  assert(strtrim(printed), ['EIF toolkit ' expected]);
  % The copy beside the plug-ins, not the source tree's, answers.
  assert(exist(fullfile(fileparts(which('eif_network')), 'VERSION'), 'file'), 2);
end

function build_mex_help_found_beside_the_plugins()
  assert(strcmp(fileparts(which('build_mex')), fileparts(which('eif_network'))), ...
         'build_mex is not beside the plug-ins');
  text = get_help_text('build_mex');
  assert(strncmp(strtrim(text), 'BUILD_MEX  Build the toolkit', 28), 'help build_mex: %s', text);
end
