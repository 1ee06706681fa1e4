function assert_error(fn, id, message)
%ASSERT_ERROR  Check that fn() fails with the given identifier and message.
%   The message is compared after the "name: " prefix that Octave puts before
%   a plug-in's message (MATLAB puts none), so one test serves both hosts.
  try
    fn();
  catch err
    assert(err.identifier, id);
    text = err.message;
    colon = strfind(text, ': ');
    if ~isempty(colon) && ~strcmp(text, message) && isvarname(text(1:colon(1)-1))
      text = text(colon(1)+2:end);
    end
    assert(text, message);
    return;
  end
  error('assert_error:noError', 'expected an error with identifier %s', id);
end
