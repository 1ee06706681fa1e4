function [names, cores] = eif_plugins()
%EIF_PLUGINS  The toolkit's plug-ins and the core each is built from.
%   [names, cores] = eif_plugins() returns the names of the plug-ins
%   ('eif_network', 'eif_rate', ...) and, for each, the source folder of its
%   core ('network' or 'threshold'), as 1xN cell arrays of strings, read from
%   eif_plugins.txt beside this file.
%
%   See also build_mex, eif_network, eif_rate, eif_response, eif_spectrum.
  text = fileread(fullfile(fileparts(mfilename('fullpath')), 'eif_plugins.txt'));
  entries = regexp(text, '^[ \t]*([A-Za-z]\w*)[ \t]+(\w+)', 'tokens', 'lineanchors');
  names = cellfun(@(e) e{1}, entries, 'UniformOutput', false);
  cores = cellfun(@(e) e{2}, entries, 'UniformOutput', false);
end
