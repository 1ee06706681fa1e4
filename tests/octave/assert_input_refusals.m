function assert_input_refusals(plugin, args)
%ASSERT_INPUT_REFUSALS  Check every refusal the plug-in's input description implies.
%   assert_input_refusals(PLUGIN, ARGS) takes the description of PLUGIN's
%   inputs that the build writes out (eif_input_tables.m, from the table the
%   gateway walks) and, starting each time from the valid call ARGS, checks
%   that each input is refused as its description says:
%   - a scalar given as a cell: notScalar, "<name> (input k) must be a
%     numeric scalar; it is a cell array";
%   - doubles given as int32: notDouble, "... must be a full double array;
%     it is int32";
%   - an int32 table given as a cell: notNumeric, "... must be a real numeric
%     array to convert to int32; it is a cell array";
%   - a size check, with arrays of which neither dimension (either) or only
%     one (both) is n: badSize with the check's message.
  tables = eif_input_tables();
  inputTable = tables.(plugin);
  call = str2func(plugin);
  for k = 1:numel(inputTable)
    s = inputTable(k);
    label = sprintf('%s (input %d)', s.name, s.position);
    switch s.taking
      case {'scalar', 'truncated'}
        check(call, args, s.position, {1}, [plugin ':notScalar'], ...
              [label ' must be a numeric scalar; it is a cell array']);
      case 'doubles'
        check(call, args, s.position, int32([1 2]), [plugin ':notDouble'], ...
              [label ' must be a full double array; it is int32']);
      case 'int32'
        check(call, args, s.position, {1, 2}, [plugin ':notNumeric'], ...
              [label ' must be a real numeric array to convert to int32; it is a cell array']);
    end
    if ~strcmp(s.rule, 'none')
      n = s.plus;
      if s.countInput >= 0
        n = n + fix(args{s.countInput + 1});
      end
      bad = {zeros(n + 1), zeros(n + 1, n + 2)};
      if strcmp(s.rule, 'both')
        bad = [bad, {zeros(n, 1), zeros(1, n)}];
      end
      for b = 1:numel(bad)
        check(call, args, s.position, bad{b}, [plugin ':badSize'], s.message);
      end
    end
  end
end

function check(call, args, position, value, id, message)
  args{position + 1} = value;
  try
    assert_error(@() call(args{:}), id, message);
  catch err
    error('%s (input %d as %s)', err.message, position, mat2str(size(value)));
  end
end
