function bytes = machine_memory()
%MACHINE_MEMORY  This machine's physical memory in bytes, as the kernel reports it; [] where it cannot be read.
  bytes = [];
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
