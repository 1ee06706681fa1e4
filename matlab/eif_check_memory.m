function limit = eif_check_memory(component, parts, bytes)
%EIF_CHECK_MEMORY  Refuse, before anything is allocated, work that cannot fit in memory.
%   eif_check_memory(component, parts, bytes) adds up bytes (a vector, one
%   estimate per part of the work) and, when the sum exceeds this machine's
%   physical memory, ends with the error <component>:outOfMemory whose
%   message names each part and its bytes, as the plug-ins' outOfMemory
%   errors do:
%     "the call needs N bytes, more than the M bytes this machine can hold:
%      <part>, N1 bytes; <part>, N2 bytes"
%   parts is a cell array of descriptions, one per entry of bytes; parts of
%   0 bytes are left out of the message. Where the machine's memory cannot
%   be read (neither Octave's memory() nor /proc/meminfo), nothing is
%   refused.
%
%   limit = eif_check_memory() gives the limit itself: this machine's
%   physical memory in bytes, [] where it cannot be read.
%
%   eif_synapses_random and eif_simulate estimate their work with it before
%   they draw, so that a network too large for the machine ends at once
%   with what it would take instead of with the host's generic "out of
%   memory or dimension too large" after minutes of work.
%
%   See also eif_synapses_random, eif_simulate, memory.
  limit = machine_bytes();
  if nargin == 0
    return;
  end
  total = sum(bytes);
  if isempty(limit) || total <= limit
    return;
  end
  listed = {};
  for k = 1:numel(bytes)
    if bytes(k) > 0
      listed{end + 1} = sprintf('%s, %.0f bytes', parts{k}, bytes(k));
    end
  end
  error([component ':outOfMemory'], 'the call needs %.0f bytes, more than the %.0f bytes this machine can hold: %s', ...
        total, limit, strjoin(listed, '; '));
end

function bytes = machine_bytes()
  bytes = [];
  try
    [~, system_memory] = memory();
    bytes = system_memory.PhysicalMemory.Total;
    return;
  catch
  end
  fid = fopen('/proc/meminfo', 'r');
  if fid < 0
    return;
  end
  text = fread(fid, Inf, 'char=>char')';
  fclose(fid);
  kb = regexp(text, 'MemTotal:\s*(\d+) kB', 'tokens', 'once');
  if ~isempty(kb)
    bytes = 1024 * str2double(kb{1});
  end
end
