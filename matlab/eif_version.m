function v = eif_version()
%EIF_VERSION  Version of the EIF toolkit: one number for the plug-ins and the helpers.
%   v = eif_version() returns the toolkit's version as a char row, such as
%   '1.0.0' (major.minor.patch). eif_version with no output prints it.
%
%   The number is read from the file VERSION of the toolkit: beside this
%   file where the toolkit was built or installed as an Octave package
%   (pkg install), or at the root of the source tree when this file is run
%   from its folder matlab/. The plug-ins, the helpers and the Python
%   binding all carry the number of that one file.
%
%   ERRORS: eif_version:noVersionFile when no VERSION file is found.
%
%   EXAMPLE
%     eif_version                        % prints the version
%     v = sscanf(eif_version(), '%d.%d.%d')';   % [major minor patch]
%
%   See also eif_network, eif_plugins.
  here = fileparts(mfilename('fullpath'));
  candidates = {fullfile(here, 'VERSION'), fullfile(fileparts(here), 'VERSION')};
  for k = 1:numel(candidates)
    if exist(candidates{k}, 'file') == 2
      text = strtrim(fileread(candidates{k}));
      if nargout == 0
        fprintf('EIF toolkit %s\n', text);
      else
        v = text;
      end
      return;
    end
  end
  error('eif_version:noVersionFile', 'no VERSION file beside %s or one folder above it', here);
end
