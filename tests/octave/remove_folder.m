function remove_folder(folder)
%REMOVE_FOLDER  Remove a test's temporary folder and all it holds, if it is there.
  confirm_recursive_rmdir(false, 'local');
  if exist(folder, 'dir')
    rmdir(folder, 's');
  end
end
