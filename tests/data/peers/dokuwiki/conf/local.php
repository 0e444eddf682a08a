$conf['title'] = 'Notes';
